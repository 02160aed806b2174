#pragma once

#include <optional>

#include "companions/boxing_game.h"
#include "companions/boxing_painter.h"
#include "companions/companion_window.h"
#include "companions/frame_clock.h"

namespace kumipo::companions {

// The boxing game's key for a keyboard key, if it is one of the game's.
std::optional<Key> gameKey(int qtKey);

// The 640 x 480 window 「クミポ ボクシング」: the game stepped at 60 steps per
// second of real time and drawn after each timer tick.
class BoxingWindow : public CompanionWindow {
  Q_OBJECT
 public:
  // levelRead false: the title screen says that the level could not be read.
  // Without a clock the window runs on a RealClock of its own; a clock
  // given must outlive the window.
  BoxingWindow(int level, bool levelRead, FrameClock* clock = nullptr, QWidget* parent = nullptr);

  const BoxingGame& game() const { return game_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void tick();

  BoxingGame game_;
  bool levelRead_;
  BoxingPainter painter_;
  FrameClock* clock_;
  qint64 stepsDone_ = 0;
};

}  // namespace kumipo::companions
