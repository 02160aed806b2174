#pragma once

#include <vector>

#include "core/day_number.h"
#include "model/diary.h"
#include "model/trend.h"

// The records of the graph's range as the series the graph draws. Each
// selection scans the diary's records in sheet order; both date bounds are
// inclusive and compared with the record's date as stored (a time of day
// included), nothing is sorted and duplicate dates are kept. A point's day is
// the whole day of its date.
namespace kumipo::graph {

// One point of a line series.
struct ValuePoint {
  DayNumber day = 0;
  double value = 0.0;
  bool operator==(const ValuePoint&) const = default;
};

// One calorie bar: its day and its height. The height follows the level cell's
// text exactly: "0" a low bar, "1" a middle one, anything else (2, 1.5, a
// word, an empty cell) a tall one.
struct LevelMark {
  DayNumber day = 0;
  model::Level level = model::Level::High;
  bool operator==(const LevelMark&) const = default;
};

enum class Calories { Intake, Expenditure };

// The days of the range whose weight (body fat) is above 0; an empty cell
// counts as 0. Raises ConversionError at a date cell, or a non-empty value
// cell, that is not a number.
std::vector<ValuePoint> selectValues(const model::Diary& diary, model::Measure measure, double start, double end);

// Every record of the range, whatever its level. Raises ConversionError at a
// date cell that is not a number.
std::vector<LevelMark> selectLevels(const model::Diary& diary, Calories calories, double start, double end);

// The series of the last redraw. A redraw refills the line series it draws
// and both calorie series; a series it does not draw keeps its old points.
struct Series {
  std::vector<ValuePoint> weight, fat;
  std::vector<LevelMark> intake, expenditure;
};

}  // namespace kumipo::graph
