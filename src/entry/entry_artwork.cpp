#include "entry/entry_artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace kumipo::entry {

namespace {

// A picture of width x height pixels at the screens' device pixel ratio,
// painted in its own width x height coordinates.
QPixmap transparentPixmap(int width, int height) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(width, height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPen roundPen(const QColor& colour, qreal width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QPixmap intakePicture() {
  QPixmap pixmap = transparentPixmap(25, 25);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  // The plate: a white dish with a grey rim and a darker well, a bit of food.
  p.setPen(roundPen(QColor(150, 150, 160), 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12.5, 13.0), 7.6, 7.6);
  p.setPen(roundPen(QColor(200, 200, 208), 1.0));
  p.setBrush(QColor(248, 248, 250));
  p.drawEllipse(QPointF(12.5, 13.0), 4.8, 4.8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 140, 60));
  p.drawEllipse(QPointF(11.6, 12.4), 2.2, 1.8);
  p.setBrush(QColor(110, 180, 80));
  p.drawEllipse(QPointF(14.0, 14.2), 1.6, 1.4);

  // The fork on the left: three tines, a neck and a handle.
  const QColor metal(110, 115, 125);
  p.setPen(roundPen(metal, 0.9));
  for (qreal x : {1.6, 2.8, 4.0}) p.drawLine(QPointF(x, 4.0), QPointF(x, 8.0));
  p.drawLine(QPointF(1.6, 8.0), QPointF(4.0, 8.0));
  p.setPen(roundPen(metal, 1.6));
  p.drawLine(QPointF(2.8, 8.2), QPointF(2.8, 21.5));

  // The knife on the right: a rounded blade over a handle.
  QPainterPath blade;
  blade.moveTo(21.2, 3.8);
  blade.cubicTo(23.6, 5.0, 23.8, 9.0, 23.0, 12.0);
  blade.lineTo(21.2, 12.0);
  blade.closeSubpath();
  p.setPen(roundPen(metal, 0.8));
  p.setBrush(QColor(200, 204, 212));
  p.drawPath(blade);
  p.setPen(roundPen(metal, 1.6));
  p.drawLine(QPointF(22.0, 12.0), QPointF(22.0, 21.5));
  return pixmap;
}

QPixmap expenditurePicture() {
  QPixmap pixmap = transparentPixmap(48, 66);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  // Motion lines behind the runner.
  p.setPen(roundPen(QColor(170, 190, 215), 1.6));
  p.drawLine(QPointF(2.0, 24.0), QPointF(9.0, 24.0));
  p.drawLine(QPointF(1.0, 31.0), QPointF(10.0, 31.0));
  p.drawLine(QPointF(3.0, 38.0), QPointF(9.0, 38.0));

  const QColor body(225, 95, 55);
  // Back arm and back leg a shade lighter, so the stride reads.
  const QColor far(240, 150, 115);
  p.setPen(roundPen(far, 4.2));
  p.drawPolyline(QPolygonF{QPointF(27.5, 21.0), QPointF(19.0, 26.0), QPointF(14.0, 20.5)});
  p.drawPolyline(QPolygonF{QPointF(22.0, 38.0), QPointF(15.0, 47.0), QPointF(6.5, 49.5)});

  p.setPen(roundPen(body, 4.6));
  // Torso, leaning into the run.
  p.drawLine(QPointF(28.0, 19.0), QPointF(22.0, 38.0));
  // Front arm.
  p.drawPolyline(QPolygonF{QPointF(27.5, 21.5), QPointF(35.0, 28.5), QPointF(41.0, 23.0)});
  // Front leg with the foot set down.
  p.drawPolyline(QPolygonF{QPointF(22.0, 38.0), QPointF(31.0, 47.5), QPointF(27.5, 60.0), QPointF(33.5, 61.0)});

  // Head.
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawEllipse(QPointF(32.0, 10.0), 5.6, 5.6);
  return pixmap;
}

QPixmap arrowGlyph(bool up) {
  QPixmap pixmap = transparentPixmap(14, 14);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40));
  const QPolygonF triangle = up ? QPolygonF{QPointF(3.0, 9.5), QPointF(11.0, 9.5), QPointF(7.0, 4.5)}
                                : QPolygonF{QPointF(3.0, 4.5), QPointF(11.0, 4.5), QPointF(7.0, 9.5)};
  p.drawPolygon(triangle);
  return pixmap;
}

}  // namespace kumipo::entry
