#pragma once

#include <vector>

#include "core/cell.h"

namespace kumipo {

// The in-memory copy of the diary's record rows: rows 1..rowCount() by
// columns 1..8 (date, weight, body fat, intake level, expenditure level,
// intake comment, expenditure comment, photo file name). Indexes count from 1.
class DiaryTable {
 public:
  static constexpr int Columns = 8;

  DiaryTable() = default;
  explicit DiaryTable(int rows) : rows_(rows), cells_(static_cast<size_t>(rows) * Columns) {}

  int rowCount() const { return rows_; }
  bool isEmpty() const { return rows_ == 0; }

  // Checked access: an index outside the table raises std::out_of_range.
  Cell& at(int row, int col);
  const Cell& at(int row, int col) const;

  bool operator==(const DiaryTable& other) const = default;

 private:
  int rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace kumipo
