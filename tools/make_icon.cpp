// kumipo_make_icon <folder>: draws the program's icon, the mascot's face on a
// sky-blue tile, as kumipo-48.png, kumipo-128.png and kumipo-256.png.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The mascot in a 256-unit square: a round, soft figure with small ears,
// dot eyes, pink cheeks and a smile.
void drawMascot(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);

  // The tile.
  QPainterPath tile;
  tile.addRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
  p.fillPath(tile, QColor(166, 202, 240));
  p.setPen(QPen(QColor(104, 150, 204), 6));
  p.drawPath(tile);

  const QColor outline(120, 78, 60);
  const QColor body(255, 232, 214);
  p.setPen(QPen(outline, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

  // Ears, behind the head.
  p.setBrush(body);
  p.drawEllipse(QPointF(74, 72), 30, 30);
  p.drawEllipse(QPointF(182, 72), 30, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 180, 180));
  p.drawEllipse(QPointF(74, 72), 15, 15);
  p.drawEllipse(QPointF(182, 72), 15, 15);

  // The head: a wide, slightly flattened round.
  p.setPen(QPen(outline, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(body);
  p.drawEllipse(QRectF(36, 62, 184, 168));

  // Eyes with a highlight.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 40, 32));
  p.drawEllipse(QPointF(96, 138), 13, 16);
  p.drawEllipse(QPointF(160, 138), 13, 16);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(100, 132), 4.5, 4.5);
  p.drawEllipse(QPointF(164, 132), 4.5, 4.5);

  // Cheeks.
  p.setBrush(QColor(255, 150, 160, 170));
  p.drawEllipse(QPointF(72, 172), 17, 11);
  p.drawEllipse(QPointF(184, 172), 17, 11);

  // The smile.
  QPainterPath smile;
  smile.moveTo(110, 172);
  smile.quadTo(128, 194, 146, 172);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(outline, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(smile);
}

QImage icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.scale(size / 256.0, size / 256.0);
  drawMascot(p);
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kumipo_make_icon <folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "kumipo_make_icon: cannot create %s\n", argv[1]);
    return 1;
  }
  for (const int size : {48, 128, 256}) {
    const QString path = folder.filePath(QStringLiteral("kumipo-%1.png").arg(size));
    if (!icon(size).save(path, "PNG")) {
      std::fprintf(stderr, "kumipo_make_icon: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
