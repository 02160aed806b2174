#pragma once

#include <QImage>
#include <QString>

namespace kumipo::graph {

// What a redraw reads from the graph-settings tab at the moment it runs: the
// limit edits' current texts (not the stored limits), the pickers' dates as
// date-time doubles, and the background picture of the preview.
struct GraphInputs {
  QString UpW, DownW;  // Edt_UpWlimit, Edt_DwnWlimit
  QString UpF, DownF;  // Edt_UpFlimit, Edt_DwnFlimit
  double Start = 0.0;  // Dt_Grph_StartD
  double End = 0.0;    // Dt_Grph_EndD
  QImage Background;   // picture of Img_BkGrnd (null when none is loaded)
};

}  // namespace kumipo::graph
