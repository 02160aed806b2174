#include "graph/axis_backgrounds.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <future>

namespace kumipo::graph {
namespace {

struct Rgb {
  double r, g, b;
};

QRgb mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](double x, double y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return qRgb(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

// Smooth ease between 0 and 1, so the colour bands have no visible seams.
double ease(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

constexpr Rgb kTurquoise{64, 224, 208};
constexpr Rgb kLightSkyBlue{135, 206, 250};

// 774 x 74: the caption band (rows 0-22) runs turquoise -> light sky blue ->
// turquoise across the width, with a slight lightening towards its middle row;
// rows 23-73 are white for the calorie markers.
QImage drawCrossAxle() {
  constexpr int width = 774, height = 74, band = 23;
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::white);
  // The colour across the width is the same on every row: worked out once.
  std::array<Rgb, width> base;
  for (int x = 0; x < width; ++x) {
    const double across = 1.0 - std::abs(2.0 * x / (width - 1) - 1.0);  // 0 at the ends, 1 in the middle
    const QRgb c = mix(kTurquoise, kLightSkyBlue, ease(across));
    base[x] = Rgb{double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
  }
  for (int y = 0; y < band; ++y) {
    const double shine = 1.0 - std::abs((y - (band - 1) / 2.0) / ((band - 1) / 2.0));
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = mix(base[x], Rgb{255, 255, 255}, 0.18 * shine);
  }
  return img;
}

// 50 x 209: a radial gradient from centre to the corners.
QImage drawRadial(const Rgb& centre, const Rgb& edge) {
  constexpr int width = 50, height = 209;
  QImage img(width, height, QImage::Format_RGB32);
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  // The picture is mirrored both ways about its centre (x and width-1-x lie
  // exactly as far from it): one quarter is worked out, then copied.
  for (int y = 0; y <= (height - 1) / 2; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    auto* mirrored = reinterpret_cast<QRgb*>(img.scanLine(height - 1 - y));
    for (int x = 0; x <= (width - 1) / 2; ++x) {
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      const double d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0);
      line[x] = line[width - 1 - x] = mirrored[x] = mirrored[width - 1 - x] = mix(centre, edge, ease(d));
    }
  }
  return img;
}

}  // namespace

AxisBackgrounds::AxisBackgrounds()
    : crossAxle2_(drawCrossAxle()),
      verticalAxle2_(drawRadial(Rgb{236, 255, 255}, Rgb{160, 232, 236})),
      verticalAxle3_(drawRadial(Rgb{0, 128, 128}, Rgb{0, 52, 58})) {}

AxisBackgrounds& axisBackgrounds() {
  static AxisBackgrounds instance;
  return instance;
}

void beginAxisBackgrounds() {
  // The future waits for the thread when the program ends.
  static const std::future<void> drawn = std::async(std::launch::async, [] { axisBackgrounds(); });
}

}  // namespace kumipo::graph
