#pragma once

#include <vector>

#include "core/diary_table.h"
#include "model/day_record.h"

namespace kumipo::model {

// The records of DiaryTable rows 1..lastRow-1 (never past the rows the table
// holds), in table order. The day is the date cell's whole day. Only what the
// statistics read is filled: the day, the weight and the body fat. A row whose
// date cell is no date is left out; a weight or body-fat cell that is empty or
// not a number gives no value.
std::vector<DayRecord> measuresFromTable(const DiaryTable& table, int lastRow);

}  // namespace kumipo::model
