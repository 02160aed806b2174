#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

#include "companions/body_shape.h"
#include "companions/companion_window.h"
#include "companions/exchange_level.h"

namespace kumipo::companions {

// The 400 x 400 window 「クミポ」: the mascot changes from the figure of the
// level the diary started with to that of its latest save, with the levels
// and a line of cheer below. Any key or click closes it, and so does time.
class BodyShapeWindow : public CompanionWindow {
  Q_OBJECT
 public:
  BodyShapeWindow(LevelReading before, LevelReading after,
                  std::chrono::milliseconds closeAfter = std::chrono::seconds(10), QWidget* parent = nullptr);

  // The figure as drawn now.
  BodyShape currentShape() const;
  // Empty when both levels were read.
  QString noteText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  LevelReading before_;
  LevelReading after_;
  QElapsedTimer clock_;
  QTimer frames_;
  QTimer closeTimer_;
};

}  // namespace kumipo::companions
