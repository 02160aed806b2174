#include "companions/mascot.h"

#include <QPainter>
#include <QPainterPath>

#include "companions/body_shape.h"

namespace kumipo::companions {

namespace {
QPen roundPen(const QColor& colour, qreal width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
}  // namespace

QFont japaneseFont(int pixels, bool bold) {
  QFont f;
  f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

void paintMascotFront(QPainter& p, QPointF centre, const BodyShape& shape) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double cx = centre.x();
  const double cy = centre.y();
  const double w = shape.bodyHalfWidth;
  const double h = shape.bodyHalfHeight;

  // Legs and feet first, so the torso covers their tops.
  const double hip = cy + h * 0.7;
  const double foot = cy + h + 34;
  p.setPen(roundPen(mascotColour(), 15));
  for (const int side : {-1, 1}) {
    p.drawLine(QPointF(cx + side * shape.legGap, hip), QPointF(cx + side * (shape.legGap + 4), foot));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(mascotColour().darker(115));
  for (const int side : {-1, 1}) p.drawEllipse(QPointF(cx + side * (shape.legGap + 9), foot + 4), 14, 7);

  // Arms hanging off the shoulders, standing off a round torso.
  p.setPen(roundPen(mascotColour(), 13));
  for (const int side : {-1, 1}) {
    const QPointF shoulder(cx + side * w * 0.75, cy - h * 0.45);
    const QPointF hand(cx + side * (w + shape.armSpread), cy + h * 0.25);
    p.drawLine(shoulder, hand);
  }

  // Torso with a lighter belly.
  p.setPen(roundPen(mascotColour().darker(120), 2));
  p.setBrush(mascotColour());
  p.drawEllipse(QPointF(cx, cy), w, h);
  p.setPen(Qt::NoPen);
  p.setBrush(mascotLight());
  p.drawEllipse(QPointF(cx, cy + h * 0.12), w * 0.62, h * 0.62);

  // Head: round, its cheeks as wide as the figure is round.
  const double headY = cy - h - 30;
  const double headH = 44;
  const double hw = shape.headHalfWidth;
  p.setPen(roundPen(mascotColour().darker(120), 2));
  p.setBrush(mascotColour());
  p.drawEllipse(QPointF(cx, headY), hw, headH);

  // Face: eyes with a glint, blush and a smile.
  p.setPen(Qt::NoPen);
  p.setBrush(inkColour());
  for (const int side : {-1, 1}) p.drawEllipse(QPointF(cx + side * 16, headY - 6), 5.5, 7);
  p.setBrush(Qt::white);
  for (const int side : {-1, 1}) p.drawEllipse(QPointF(cx + side * 16 + 1.8, headY - 8.5), 1.8, 1.8);
  p.setBrush(QColor(255, 170, 170, 200));
  for (const int side : {-1, 1}) p.drawEllipse(QPointF(cx + side * (hw - 14), headY + 10), 8, 5);
  p.setPen(roundPen(inkColour(), 3));
  p.setBrush(Qt::NoBrush);
  QPainterPath smile;
  smile.moveTo(cx - 11, headY + 12);
  smile.quadTo(cx, headY + 22, cx + 11, headY + 12);
  p.drawPath(smile);
  p.restore();
}

}  // namespace kumipo::companions
