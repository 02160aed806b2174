#pragma once

#include <QString>

// The mascot's figure for a body-shape level, seen from the front, and the
// change from one level's figure to another's.
namespace kumipo::companions {

// Sizes in pixels of the viewer's 400 x 400 picture.
struct BodyShape {
  double bodyHalfWidth = 0;   // the round torso's half width
  double bodyHalfHeight = 0;  // its half height
  double headHalfWidth = 0;   // wider cheeks on the rounder figures
  double legGap = 0;          // half the distance between the legs
  double armSpread = 0;       // how far the arms stand off the torso

  // Width over height of the torso: the larger, the rounder the figure.
  double roundness() const { return bodyHalfWidth / bodyHalfHeight; }
};

// Level 0 is the roundest figure, level 10 the goal figure; levels outside
// 0..10 are taken as the nearest end.
BodyShape shapeForLevel(int level);

// The figure a fraction t of the way from a to b (t clamped to 0..1).
BodyShape blendShapes(const BodyShape& a, const BodyShape& b, double t);

// How far the change has come after elapsedMs: eased, 0 at the start and
// 1 from kMorphMs on.
inline constexpr int kMorphMs = 1500;
double morphFraction(qint64 elapsedMs);

// 「レベル 3 → 5」
QString levelLine(int before, int after);
// Praise for progress, encouragement after a step back, or a note that
// nothing changed.
QString cheerLine(int before, int after);

}  // namespace kumipo::companions
