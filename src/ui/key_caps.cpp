#include "ui/key_caps.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui_style.h"

namespace kumipo::ui {

QImage keyCapPicture(const QString& legend, int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(platform::skyBlue());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(2, 2, width - 4, height - 4);
  QPainterPath body;
  body.addRoundedRect(outer, height * 0.18, height * 0.18);
  QLinearGradient side(0, 0, 0, height);
  side.setColorAt(0, QColor(235, 235, 235));
  side.setColorAt(1, QColor(150, 150, 160));
  p.fillPath(body, side);
  p.setPen(QPen(QColor(90, 90, 100), 2));
  p.drawPath(body);
  const QRectF top = outer.adjusted(height * 0.08, height * 0.06, -height * 0.08, -height * 0.2);
  QPainterPath face;
  face.addRoundedRect(top, height * 0.14, height * 0.14);
  QLinearGradient shine(0, top.top(), 0, top.bottom());
  shine.setColorAt(0, QColor(255, 255, 255));
  shine.setColorAt(1, QColor(218, 220, 226));
  p.fillPath(face, shine);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(static_cast<int>(top.height() * 0.62));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(40, 40, 50));
  p.drawText(top, Qt::AlignCenter, legend);
  return img;
}

}  // namespace kumipo::ui
