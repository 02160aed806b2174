#include "core/diary_table.h"

#include <stdexcept>
#include <string>

namespace kumipo {

namespace {
size_t indexOf(int rows, int row, int col) {
  if (row < 1 || row > rows || col < 1 || col > DiaryTable::Columns) {
    throw std::out_of_range("DiaryTable index " + std::to_string(row) + "," + std::to_string(col) +
                            " outside 1.." + std::to_string(rows) + " x 1..8");
  }
  return static_cast<size_t>(row - 1) * DiaryTable::Columns + static_cast<size_t>(col - 1);
}
}  // namespace

Cell& DiaryTable::at(int row, int col) { return cells_[indexOf(rows_, row, col)]; }
const Cell& DiaryTable::at(int row, int col) const { return cells_[indexOf(rows_, row, col)]; }

}  // namespace kumipo
