#pragma once

#include <QImage>

namespace kumipo::graph {

// The hidden holder of the three axis pictures. It is never shown; the axis
// images take copies of its pictures, so painting on an axis never changes
// them. The pictures are drawn here, not loaded from files.
//
// One instance exists per program: axisBackgrounds() creates it on its first call
// and keeps it until the program ends. The program's entry has it drawn on a
// thread of its own (beginAxisBackgrounds) while the main window is built, so
// it exists before the main window is first shown. It holds plain images only,
// so it needs no window system and may outlive the application object.
class AxisBackgrounds {
 public:
  AxisBackgrounds();

  // Date-axis background, 774 x 74: rows 0-22 a band running turquoise ->
  // light sky blue -> turquoise from left to right, rows 23-73 white.
  const QImage& dateAxis() const { return crossAxle2_; }
  // Value-axis backgrounds, 50 x 209: light cyan (2) and dark teal (3) radial
  // gradients, shown stretched over the value-axis panel.
  const QImage& lightValueAxis() const { return verticalAxle2_; }
  const QImage& darkValueAxis() const { return verticalAxle3_; }

 private:
  QImage crossAxle2_;
  QImage verticalAxle2_;
  QImage verticalAxle3_;
};

AxisBackgrounds& axisBackgrounds();

// Starts drawing the pictures on a thread of their own; a call of
// axisBackgrounds() meanwhile waits for them. Later calls do nothing.
void beginAxisBackgrounds();

}  // namespace kumipo::graph
