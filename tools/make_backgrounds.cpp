// Writes the fifteen plot backgrounds (774 x 312, 24-bit BMP) into the folder
// given as the only argument: plain colours, a sky, a sunset, two striped
// pictures and a starry sky, all kept soft enough for lines to read on them.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "../src/graph/backgrounds.h"

namespace {

constexpr int kWidth = 774;
constexpr int kHeight = 312;

// Deterministic numbers from a fixed seed: the raw engine output only, so the
// pictures are the same with every standard library.
class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}
  double unit() { return static_cast<double>(engine_()) / 4294967296.0; }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::mt19937 engine_;
};

QImage canvas() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

QImage plain(QColor c) {
  QImage img = canvas();
  img.fill(c);
  return img;
}

// A very light top-to-bottom shading keeps a plain colour from looking flat.
QImage softPlain(QColor top, QColor bottom) {
  QImage img = canvas();
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, kHeight);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(img.rect(), g);
  return img;
}

void cloud(QPainter& p, double cx, double cy, double scale) {
  const struct {
    double dx, dy, r;
  } puffs[] = {{-38, 6, 22}, {-14, -6, 28}, {16, -10, 30}, {42, 2, 22}, {0, 10, 24}, {24, 10, 20}, {-24, 12, 18}};
  for (const auto& puff : puffs) {
    const double r = puff.r * scale;
    QRadialGradient g(cx + puff.dx * scale, cy + puff.dy * scale, r);
    g.setColorAt(0, QColor(255, 255, 255, 200));
    g.setColorAt(0.6, QColor(255, 255, 255, 150));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(cx + puff.dx * scale, cy + puff.dy * scale), r, r);
  }
}

QImage aozora() {
  QImage img = canvas();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(112, 168, 226));
  sky.setColorAt(0.55, QColor(165, 205, 240));
  sky.setColorAt(1, QColor(222, 239, 250));
  p.fillRect(img.rect(), sky);
  cloud(p, 120, 70, 1.1);
  cloud(p, 360, 140, 0.8);
  cloud(p, 600, 60, 1.3);
  cloud(p, 700, 220, 0.7);
  cloud(p, 230, 250, 0.9);
  return img;
}

QImage yuuhi() {
  QImage img = canvas();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(118, 112, 170));
  sky.setColorAt(0.35, QColor(206, 140, 150));
  sky.setColorAt(0.7, QColor(246, 178, 120));
  sky.setColorAt(1, QColor(252, 214, 150));
  p.fillRect(img.rect(), sky);
  // the sun setting on the horizon, with its glow
  const QPointF sun(kWidth * 0.68, kHeight + 10);
  QRadialGradient glow(sun, 230);
  glow.setColorAt(0, QColor(255, 236, 170, 220));
  glow.setColorAt(0.35, QColor(255, 200, 130, 120));
  glow.setColorAt(1, QColor(255, 180, 120, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(sun, 230, 230);
  p.setBrush(QColor(255, 226, 150));
  p.drawEllipse(sun, 62, 62);
  // soft streaks of cloud lit from below, fading out at both ends
  for (const auto& s :
       {QRectF(30, 60, 320, 22), QRectF(410, 88, 280, 18), QRectF(140, 132, 240, 16), QRectF(550, 30, 200, 20)}) {
    QLinearGradient g(s.topLeft(), s.topRight());
    g.setColorAt(0, QColor(255, 214, 190, 0));
    g.setColorAt(0.5, QColor(255, 214, 190, 70));
    g.setColorAt(1, QColor(255, 214, 190, 0));
    p.setBrush(g);
    p.drawEllipse(s);
  }
  return img;
}

QImage stripes(QColor band, QColor ground) {
  QImage img = plain(ground);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  constexpr double kPeriod = 36;
  constexpr double kBand = 18;
  for (double x = -kHeight; x < kWidth + kHeight; x += kPeriod) {
    QPainterPath path;
    path.moveTo(x, kHeight);
    path.lineTo(x + kBand, kHeight);
    path.lineTo(x + kBand + kHeight, 0);
    path.lineTo(x + kHeight, 0);
    path.closeSubpath();
    p.drawPath(path);
  }
  return img;
}

void star(QPainter& p, QPointF c, double r, QColor colour) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = (i % 2 == 0) ? r : r * 0.45;
    const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  p.setBrush(colour);
  p.drawPath(path);
}

QImage hoshizora() {
  QImage img = canvas();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(16, 22, 58));
  sky.setColorAt(0.7, QColor(34, 46, 98));
  sky.setColorAt(1, QColor(58, 70, 124));
  p.fillRect(img.rect(), sky);
  p.setPen(Qt::NoPen);
  Dice dice(20100105u);
  // a faint band of the milky way
  for (int i = 0; i < 900; ++i) {
    const double t = dice.unit();
    const double x = t * kWidth;
    const double y = kHeight * 0.85 - t * kHeight * 0.7 + dice.between(-40, 40);
    p.setBrush(QColor(200, 210, 255, static_cast<int>(dice.between(10, 40))));
    p.drawEllipse(QPointF(x, y), 1.2, 1.2);
  }
  // small stars
  for (int i = 0; i < 260; ++i) {
    const QPointF c(dice.between(0, kWidth), dice.between(0, kHeight));
    const int a = static_cast<int>(dice.between(90, 255));
    p.setBrush(QColor(255, 255, dice.unit() < 0.3 ? 200 : 255, a));
    p.drawEllipse(c, dice.between(0.5, 1.3), dice.between(0.5, 1.3));
  }
  // a few bright stars with a glow
  for (int i = 0; i < 9; ++i) {
    const QPointF c(dice.between(20, kWidth - 20), dice.between(15, kHeight - 15));
    const double r = dice.between(4, 7);
    QRadialGradient glow(c, r * 2.4);
    glow.setColorAt(0, QColor(255, 250, 210, 130));
    glow.setColorAt(1, QColor(255, 250, 210, 0));
    p.setBrush(glow);
    p.drawEllipse(c, r * 2.4, r * 2.4);
    star(p, c, r, QColor(255, 244, 190));
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  const std::function<QImage()> makers[] = {
      [] { return plain(QColor(255, 255, 255)); },                             // 白
      [] { return softPlain(QColor(255, 226, 236), QColor(252, 212, 226)); },  // ピンク
      [] { return softPlain(QColor(246, 184, 178), QColor(240, 168, 162)); },  // 赤
      [] { return softPlain(QColor(176, 196, 240), QColor(160, 182, 234)); },  // 青
      [] { return softPlain(QColor(204, 232, 250), QColor(186, 222, 246)); },  // スカイブルー
      [] { return softPlain(QColor(194, 230, 190), QColor(178, 220, 176)); },  // 緑
      [] { return softPlain(QColor(255, 216, 168), QColor(252, 202, 150)); },  // オレンジ
      [] { return softPlain(QColor(255, 252, 232), QColor(253, 247, 220)); },  // クリーム
      [] { return softPlain(QColor(255, 244, 166), QColor(252, 236, 142)); },  // 黄色
      [] { return softPlain(QColor(222, 242, 176), QColor(208, 234, 156)); },  // 黄緑
      aozora,                                                                  // 青空
      yuuhi,                                                                   // 夕日
      [] { return stripes(QColor(190, 224, 248), QColor(238, 248, 255)); },  // ストライプ（スカイブルー）
      [] { return stripes(QColor(252, 208, 224), QColor(255, 242, 247)); },  // ストライプ（ピンク）
      hoshizora,                                                             // 星空
  };
  static_assert(std::size(makers) == kumipo::graph::kBackgrounds.size());

  int failures = 0;
  for (size_t i = 0; i < kumipo::graph::kBackgrounds.size(); ++i) {
    const QString path =
        folder + u'/' + QString::fromLatin1(kumipo::graph::kBackgrounds[i].FileName) + QStringLiteral(".bmp");
    const QImage picture = makers[i]().convertToFormat(QImage::Format_RGB888);
    if (!picture.save(path, "BMP")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
