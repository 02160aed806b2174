#pragma once

#include <QString>
#include <optional>

#include "core/day_number.h"

namespace kumipo::model {

// Calorie level of a day: the item index of the entry tab's radio groups.
enum class Level : int { Low = 0, Normal = 1, High = 2 };

// One day of the diary, typed. Weight and body fat are empty when the cell is
// empty; a 0 read from a workbook written elsewhere is kept as 0 (it means
// "not measured" to every reader that computes with it).
struct DayRecord {
  DayNumber day = 0;
  std::optional<double> weight;  // kg
  std::optional<double> fat;     // percent
  Level calIn = Level::Normal;
  Level calOut = Level::Normal;
  QString commentIn, commentOut;
  QString photoName;  // "YYYYMMDD.bmp", empty when the day has no photo

  bool operator==(const DayRecord&) const = default;
};

}  // namespace kumipo::model
