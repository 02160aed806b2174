#include "companions/body_shape.h"

#include <algorithm>

namespace kumipo::companions {

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The two ends of the scale; every level lies evenly between them.
constexpr BodyShape kRoundest{96, 76, 62, 34, 30};
constexpr BodyShape kGoal{46, 86, 50, 18, 12};
}  // namespace

BodyShape shapeForLevel(int level) {
  const int clamped = std::clamp(level, 0, 10);
  return blendShapes(kRoundest, kGoal, clamped / 10.0);
}

BodyShape blendShapes(const BodyShape& a, const BodyShape& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {lerp(a.bodyHalfWidth, b.bodyHalfWidth, t), lerp(a.bodyHalfHeight, b.bodyHalfHeight, t),
          lerp(a.headHalfWidth, b.headHalfWidth, t), lerp(a.legGap, b.legGap, t), lerp(a.armSpread, b.armSpread, t)};
}

double morphFraction(qint64 elapsedMs) {
  const double x = std::clamp(static_cast<double>(elapsedMs) / kMorphMs, 0.0, 1.0);
  return x * x * (3 - 2 * x);  // starts and ends gently
}

QString levelLine(int before, int after) { return QStringLiteral("レベル %1 → %2").arg(before).arg(after); }

QString cheerLine(int before, int after) {
  if (after > before) return QStringLiteral("すごい！ダイエットの成果が出ています。この調子！");
  if (after < before) return QStringLiteral("少し戻ってしまったけど大丈夫。また一緒にがんばろう！");
  return QStringLiteral("体型は変わりません。コツコツ続けよう！");
}

}  // namespace kumipo::companions
