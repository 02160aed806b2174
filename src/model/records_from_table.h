#pragma once

#include <vector>

#include "model/diary.h"

namespace kumipo::model {

// The records of the diary in sheet order, with what the statistics read: the
// day, the weight and the body fat. The day is the date cell's whole day. A
// record whose date cell is no date is left out; a weight or body-fat cell
// that is empty or not a number gives no value.
std::vector<DayRecord> measuresOf(const Diary& diary);

}  // namespace kumipo::model
