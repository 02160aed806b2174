#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "graph/axis_ticks.h"

// The run-time controls of the graph's axes: one label per caption (real
// labels, so assistive technology reads the axes) and one background image per
// axis. Each is created with its panel as parent and lives until the panel is
// next emptied.
namespace kumipo::graph {

// A date caption on the date-axis panel: black, 10 pt Tahoma, left edge at
// x - 8, top 2.
class DateCaption : public QLabel {
 public:
  DateCaption(QWidget* dateAxisPanel, int x, const QString& caption);
};

// A weight caption on the value-axis panel: in the weight line's colour
// (0x00BBGGRR), right edge at x = 80, top y - 7.
class WeightCaption : public QLabel {
 public:
  WeightCaption(QWidget* valueAxisPanel, int y, const QString& caption, int color);
};

// A body-fat caption on the value-axis panel: in the body-fat line's colour,
// left edge at x = 2, top y - 7.
class FatCaption : public QLabel {
 public:
  FatCaption(QWidget* valueAxisPanel, int y, const QString& caption, int color);
};

// The label of a tick on its panel; weightColor and fatColor colour the value
// captions.
QLabel* makeCaption(QWidget* panel, const Tick& tick, int weightColor, int fatColor);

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
  explicit DateAxisImage(QWidget* dateAxisPanel);
};

// The value-axis image: stretched; a click swaps the light and dark pictures.
// Each new image starts light.
class ValueAxisImage : public AxisImage {
 public:
  enum class Shade { Light, Dark };

  explicit ValueAxisImage(QWidget* valueAxisPanel);
  Shade shade() const { return shade_; }
  // Light becomes dark and dark light; the captions stay where they are.
  void toggleShade();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Shade shade_ = Shade::Light;
  bool pressed_ = false;
};

}  // namespace kumipo::graph
