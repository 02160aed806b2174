#pragma once

#include "model/setting_values.h"

namespace kumipo::model {

// The user's starting point and target: the day the diet started, weight and
// body fat on that day, the two goals, and how many decimals each measure is
// entered with. Each setting keeps the text the settings file held.
struct DietPlan {
  DateSetting startDay;
  NumberSetting startWeight, startFat;     // kg, percent
  NumberSetting goalWeight, goalFat;       // kg, percent
  IntSetting weightDecimals, fatDecimals;  // 0 one decimal place, 1 two

  bool operator==(const DietPlan&) const = default;
};

}  // namespace kumipo::model
