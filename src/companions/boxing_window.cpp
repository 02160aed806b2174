/*
 * Connects the game to Qt: key events set the game's key states, clock ticks advance it in fixed
 * steps, and each tick asks for a repaint that hands the game to the painter. The clock starts
 * when the window is first shown, and stepsDone_ records how much of its time has been turned into
 * steps.
 */
#include "companions/boxing_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "companions/mascot.h"

namespace kumipo::companions {

std::optional<Key> gameKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_V:
      return Key::V;
    case Qt::Key_B:
      return Key::B;
    case Qt::Key_C:
      return Key::C;
    case Qt::Key_N:
      return Key::N;
    case Qt::Key_M:
      return Key::M;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    default:
      return std::nullopt;
  }
}

// A RealClock made here has the window as its parent and is deleted with it.
BoxingWindow::BoxingWindow(int level, bool levelRead, FrameClock* clock, QWidget* parent)
    : CompanionWindow(parent), game_(level), levelRead_(levelRead), clock_(clock ? clock : new RealClock(this)) {
  setWindowTitle(QStringLiteral("クミポ ボクシング"));
  setFixedSize(BoxingPainter::kWidth, BoxingPainter::kHeight);
  // Qt then skips clearing the background, so each paint must cover the whole window, as the ring
  // image does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  connect(clock_, &FrameClock::ticked, this, &BoxingWindow::tick);
}

void BoxingWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // Guarded because showing the window again would set the elapsed time back to zero while
  // stepsDone_ kept its count, and the game would stand still until the clock caught up.
  if (!clock_->isStarted()) clock_->start(std::chrono::milliseconds(1000 / BoxingGame::kStepsPerSecond), {});
}

void BoxingWindow::tick() {
  // As many fixed steps as real time asks for; after a long stall the game
  // skips ahead instead of racing to catch up.
  const qint64 due = clock_->elapsedMs() * BoxingGame::kStepsPerSecond / 1000;
  // With 100 steps done and 400 due, the count jumps to 396 and four steps run. In normal running
  // a 16 ms tick is shorter than a step, so some ticks run none.
  constexpr qint64 kMostPerTick = 4;
  if (due - stepsDone_ > kMostPerTick) stepsDone_ = due - kMostPerTick;
  for (; stepsDone_ < due; ++stepsDone_) game_.step();
  update();
}

void BoxingWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter_.paint(p, game_);
  if (!levelRead_ && game_.phase() == Phase::Title) {
    p.setPen(QColor(255, 210, 210));
    p.setFont(japaneseFont(13));
    p.drawText(QRectF(0, 440, BoxingPainter::kWidth, 24), Qt::AlignCenter,
               QStringLiteral("レベルを読み込めませんでした（レベル 0 で戦います）"));
  }
  p.end();
  emit framePainted();
}

void BoxingWindow::keyPressEvent(QKeyEvent* event) {
  const auto key = gameKey(event->key());
  if (!key) {
    CompanionWindow::keyPressEvent(event);
    return;
  }
  // Auto-repeat sends further presses and releases while a key is held; dropping both kinds keeps
  // it one press and one unbroken hold.
  if (!event->isAutoRepeat()) game_.setKey(*key, true);
}

void BoxingWindow::keyReleaseEvent(QKeyEvent* event) {
  const auto key = gameKey(event->key());
  if (!key) {
    CompanionWindow::keyReleaseEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) game_.setKey(*key, false);
}

void BoxingWindow::focusOutEvent(QFocusEvent* event) {
  // Keys released while another window had the focus never reach us.
  game_.releaseAllKeys();
  CompanionWindow::focusOutEvent(event);
}

}  // namespace kumipo::companions
