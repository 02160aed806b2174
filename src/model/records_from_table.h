#pragma once

#include <span>
#include <vector>

#include "model/diary.h"

namespace kumipo::model {

// The records of the diary in sheet order, with what the statistics read: the
// day, the weight and the body fat. The day is the date cell's whole day. A
// record whose date cell is no date is left out; a weight or body-fat cell
// that is empty or not a number gives no value.
std::vector<DayRecord> measuresOf(const Diary& diary);

// The same records without a copy where none is needed: a diary whose rows are
// all in the plain form already holds its day, weight and body fat in the
// typed fields, so it is read in place; a diary with rows written elsewhere is
// read through measuresOf. Lives no longer than the diary it reads.
class Measures {
 public:
  explicit Measures(const Diary& diary);
  Measures(const Measures&) = delete;
  Measures& operator=(const Measures&) = delete;

  std::span<const DayRecord> records() const { return view_; }

 private:
  std::vector<DayRecord> copy_;
  std::span<const DayRecord> view_;
};

}  // namespace kumipo::model
