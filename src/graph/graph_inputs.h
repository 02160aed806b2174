#pragma once

#include <QImage>
#include <QString>

#include "core/day_number.h"

namespace kumipo::graph {

// What a redraw reads from the graph-settings tab at the moment it runs: the
// limit edits' current texts (not the stored limits, so letters typed there
// stop the redraw), the pickers' days, and the preview's background picture.
struct GraphInputs {
  QString upperWeightText, lowerWeightText;  // the weight limit edits
  QString upperFatText, lowerFatText;        // the body-fat limit edits
  DayNumber firstDay = 0;                    // the first-day picker
  DayNumber lastDay = 0;                     // the last-day picker
  QImage background;                         // null when none is loaded
};

}  // namespace kumipo::graph
