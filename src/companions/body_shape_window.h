#pragma once

#include <chrono>

#include "companions/body_shape.h"
#include "companions/companion_window.h"
#include "companions/exchange_level.h"
#include "companions/frame_clock.h"

namespace kumipo::companions {

// The 400 x 400 window 「クミポ」: the mascot changes from the figure of the
// level the diary started with to that of its latest save, with the levels
// and a line of cheer below. Any key or click closes it, and so does time.
class BodyShapeWindow : public CompanionWindow {
  Q_OBJECT
 public:
  // Without a clock the window runs on a RealClock of its own; a clock
  // given must outlive the window.
  BodyShapeWindow(LevelReading before, LevelReading after,
                  std::chrono::milliseconds closeAfter = std::chrono::seconds(10), FrameClock* clock = nullptr,
                  QWidget* parent = nullptr);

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
  std::chrono::milliseconds closeAfter_;
  FrameClock* clock_;
};

}  // namespace kumipo::companions
