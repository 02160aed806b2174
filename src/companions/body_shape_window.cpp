#include "companions/body_shape_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "companions/mascot.h"

namespace kumipo::companions {

BodyShapeWindow::BodyShapeWindow(LevelReading before, LevelReading after, std::chrono::milliseconds closeAfter,
                                 FrameClock* clock, QWidget* parent)
    : CompanionWindow(parent),
      before_(before),
      after_(after),
      closeAfter_(closeAfter),
      clock_(clock ? clock : new RealClock(this)) {
  setWindowTitle(QStringLiteral("クミポ"));
  setFixedSize(400, 400);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  connect(clock_, &FrameClock::ticked, this, [this] {
    update();
    if (clock_->elapsedMs() > kMorphMs) clock_->stopTicking();  // the last frame shows the new figure
  });
  connect(clock_, &FrameClock::alarmRang, this, &QWidget::close);
}

BodyShape BodyShapeWindow::currentShape() const {
  const double t = clock_->isStarted() ? morphFraction(clock_->elapsedMs()) : 0.0;
  return blendShapes(shapeForLevel(before_.level), shapeForLevel(after_.level), t);
}

QString BodyShapeWindow::noteText() const {
  if (before_.ok && after_.ok) return {};
  return QStringLiteral("レベルを読み込めませんでした（レベル 0 として表示しています）");
}

void BodyShapeWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (!clock_->isStarted()) clock_->start(std::chrono::milliseconds(16), closeAfter_);
}

void BodyShapeWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), skyBlue());
  paintMascotFront(p, QPointF(200, 172), currentShape());

  p.setPen(inkColour());
  p.setFont(japaneseFont(24, true));
  p.drawText(QRectF(0, 306, 400, 32), Qt::AlignCenter, levelLine(before_.level, after_.level));
  const QString note = noteText();
  if (note.isEmpty()) {
    p.setFont(japaneseFont(15));
    p.drawText(QRectF(0, 340, 400, 24), Qt::AlignCenter, cheerLine(before_.level, after_.level));
  } else {
    // No praise or comfort for a change that may not have happened.
    p.setPen(QColor(170, 30, 30));
    p.setFont(japaneseFont(12));
    p.drawText(QRectF(0, 344, 400, 20), Qt::AlignCenter, note);
  }
  p.end();
  emit framePainted();
}

void BodyShapeWindow::keyPressEvent(QKeyEvent* event) {
  // A key still held from the diary repeats; only a fresh press closes.
  if (!event->isAutoRepeat()) close();
}

void BodyShapeWindow::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace kumipo::companions
