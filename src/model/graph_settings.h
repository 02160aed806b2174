#pragma once

#include "model/setting_values.h"

namespace kumipo::model {

// Which measures the graph shows.
enum class ShownSeries : int { Weight = 0, Fat = 1, Both = 2 };

// How the graph is drawn: the axis limits, the date range, the series shown,
// the line colours, the background picture and the switches. Each setting
// keeps the text the settings file held (see setting_values.h).
struct GraphSettings {
  NumberSetting upperWeightLimit, lowerWeightLimit;  // kg
  NumberSetting upperFatLimit, lowerFatLimit;        // percent
  IntSetting shownSeries;                            // a ShownSeries; other values show both
  DateSetting firstDay, lastDay;
  IntSetting weightLineColor, fatLineColor;  // colour codes 0x00BBGGRR; system colours negative
  IntSetting background;                     // picture number 1 to 15, 0 while none is chosen
  IntSetting mascotHidden;                   // 0 the body-shape viewer is started, 1 it is not
  IntSetting trendLines{1}, goalLines{1};    // 1 drawn, 0 not

  ShownSeries series() const;
  bool mascotShown() const { return mascotHidden.value() == 0; }
  bool showsTrendLines() const { return trendLines.value() != 0; }
  bool showsGoalLines() const { return goalLines.value() != 0; }

  bool operator==(const GraphSettings&) const = default;
};

}  // namespace kumipo::model
