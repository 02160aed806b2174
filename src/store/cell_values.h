#pragma once

#include <QString>
#include <variant>

#include "core/cell.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

// A value handed to a cell: text as the user typed it, or an integer.
using CellInput = std::variant<QString, int>;

// A workbook value as the diary reads it: a date outside the calendar this
// program shows is a number, a text of length 0 is empty, booleans and errors
// read as their texts ("TRUE", "#N/A").
Cell cellFromValue(const xls::Value& v);

// The value a cell of column col (0 is A) takes when input is typed into it.
xls::Value valueForColumn(int col, const CellInput& input);

}  // namespace kumipo::store
