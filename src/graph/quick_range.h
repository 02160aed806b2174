#pragma once

#include <optional>

#include "core/day_number.h"
#include "model/diary.h"

// The graph's quick ranges: one choice sets both dates of the range.
namespace kumipo::graph {

// The choices of 「期間」, in the order the list shows them.
enum class QuickRange { OneMonth, ThreeMonths, SixMonths, OneYear, Everything };

// The shortest range the date pickers keep: the last day at least this many
// days after the first.
inline constexpr int kMinRangeDays = 7;

struct DayRange {
  DayNumber first = 0, last = 0;
  bool operator==(const DayRange&) const = default;
};

// The range a choice stands for. It ends today, or on the newest record's day
// when that is later; it starts that many calendar months (a year) before
// its end (on the month's last day when the month is shorter), or for
// Everything on the oldest record's day. A range shorter than the pickers
// allow (Everything over a diary of a few days, or an empty one) starts
// kMinRangeDays before its end.
DayRange quickRange(QuickRange choice, DayNumber today, const model::Diary& diary);

}  // namespace kumipo::graph
