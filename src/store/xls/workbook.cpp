/*
 * Looks up and edits a sheet's sparse cells, finds sheets by name and puts error codes into words.
 * Lookups depend on rows and cells standing in ascending order, which setCell keeps as it inserts
 * and erases; setRows takes its rows unchecked. Pointers and references handed out point into the
 * vectors, so a later change can invalidate them.
 */
#include "store/xls/workbook.h"

#include <algorithm>

namespace kumipo::xls {

QString Value::errorText() const {
  if (kind == Kind::Bool) return number != 0.0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  if (kind != Kind::Error) return {};
  switch (static_cast<int>(number)) {
    case 0x00:
      return QStringLiteral("#NULL!");
    case 0x07:
      return QStringLiteral("#DIV/0!");
    case 0x0F:
      return QStringLiteral("#VALUE!");
    case 0x17:
      return QStringLiteral("#REF!");
    case 0x1D:
      return QStringLiteral("#NAME?");
    case 0x24:
      return QStringLiteral("#NUM!");
    case 0x2A:
      return QStringLiteral("#N/A");
    default:
      return QStringLiteral("#ERROR!");
  }
}

const Sheet::Row* Sheet::findRow(int row) const {
  // Diary sheets are dense from row 0, so try the direct slot first.
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size() && rows_[row].index == row) return &rows_[row];
  // With rows 0, 1 and 3 stored, row 3 is past the last slot and is found here; row 2 lands on
  // index 3 and gives nullptr.
  auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int i) { return r.index < i; });
  if (it == rows_.end() || it->index != row) return nullptr;
  return &*it;
}

const Value& Sheet::cell(int row, int col) const {
  // Shared by all misses, so that a reference can be returned without storing a cell.
  static const Value kEmpty;
  const Row* r = findRow(row);
  if (!r) return kEmpty;
  for (const Entry& e : r->cells) {
    if (e.col == col) return e.value;
    if (e.col > col) break;
  }
  return kEmpty;
}

void Sheet::setCell(int row, int col, Value v) {
  if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns) return;
  auto rit = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int i) { return r.index < i; });
  if (rit == rows_.end() || rit->index != row) {
    // Clearing a cell in an absent row must not create the row.
    if (v.isEmpty()) return;
    rit = rows_.insert(rit, Row{row, {}});
  }
  auto& cells = rit->cells;
  auto cit = std::lower_bound(cells.begin(), cells.end(), col, [](const Entry& e, int c) { return e.col < c; });
  if (cit != cells.end() && cit->col == col) {
    if (v.isEmpty()) {
      cells.erase(cit);
      // A row goes with its last cell, or rowEnd would count it.
      if (cells.empty()) rows_.erase(rit);
    } else {
      cit->value = std::move(v);
    }
    return;
  }
  if (v.isEmpty()) return;
  cells.insert(cit, Entry{col, std::move(v)});
}

std::size_t Sheet::cellCount() const {
  std::size_t n = 0;
  for (const Row& r : rows_) n += r.cells.size();
  return n;
}

Sheet* Workbook::sheet(const QString& name) {
  for (Sheet& s : sheets) {
    if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
  }
  // Reached only when no name matches; among equal names the first sheet wins.
  return nullptr;
}

}  // namespace kumipo::xls
