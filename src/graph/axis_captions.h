#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "model/main_state.h"

// The run-time controls of the graph's axes: one label per caption and one
// background image per axis. Each is created with its panel as parent and
// lives until the panel is next emptied. The labels read their caption and
// position from the hand-over fields AxisPos, CrossCaption and VertCaption.
namespace kumipo::graph {

// A date caption on the date-axis panel: black, 10 pt Tahoma, left edge at
// AxisPos - 8, top 2.
class DateCaption : public QLabel {
 public:
  DateCaption(QWidget* Pnl_CrossAxle, const MainState& state);
};

// A weight caption on the value-axis panel: in LineClW, right edge at x = 80,
// top AxisPos - 7.
class WeightCaption : public QLabel {
 public:
  WeightCaption(QWidget* Pnl_VerticalAxle, const MainState& state);
};

// A body-fat caption on the value-axis panel: in LineClF, left edge at x = 2,
// top AxisPos - 7.
class FatCaption : public QLabel {
 public:
  FatCaption(QWidget* Pnl_VerticalAxle, const MainState& state);
};

// An image filling its panel. Its picture is its own copy; painting goes to
// picture() and shows after update().
class AxisImage : public QWidget {
 public:
  AxisImage(QWidget* panel, bool stretch);
  QImage& picture() { return picture_; }
  const QImage& picture() const { return picture_; }
  // Takes a copy of the picture (in a format that can be painted on).
  void setPicture(const QImage& picture);
  bool stretch() const { return stretch_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_;
};

// The date-axis image: unstretched from the top-left corner.
class DateAxisImage : public AxisImage {
 public:
  explicit DateAxisImage(QWidget* Pnl_CrossAxle);
};

// The value-axis image: stretched; a click swaps the light and dark pictures.
class ValueAxisImage : public AxisImage {
 public:
  explicit ValueAxisImage(QWidget* Pnl_VerticalAxle);
  int Tag = 2;
  // Tag 2: takes the dark picture and Tag 3; otherwise the light one and Tag 2.
  void Img_VertClick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace kumipo::graph
