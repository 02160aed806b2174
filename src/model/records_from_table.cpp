#include "model/records_from_table.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kumipo::model {

namespace {

std::optional<double> numberOf(const Cell& cell) {
  switch (cell.kind()) {
    case Cell::Kind::Number:
      return cell.value();
    case Cell::Kind::Text:
      try {
        return cell.toDouble();
      } catch (const std::exception&) {
        return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

std::optional<DayNumber> dayOf(const Cell& cell) {
  double serial = 0.0;
  switch (cell.kind()) {
    case Cell::Kind::Date:
    case Cell::Kind::Number:
      serial = cell.value();
      break;
    case Cell::Kind::Text:
      try {
        serial = cell.toDate();
      } catch (const std::exception&) {
        return std::nullopt;
      }
      break;
    default:
      return std::nullopt;
  }
  // Day numbers of the years 100 to 9999.
  if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958466.0) return std::nullopt;
  return static_cast<DayNumber>(std::floor(serial));
}

}  // namespace

std::vector<DayRecord> measuresFromTable(const DiaryTable& table, int lastRow) {
  std::vector<DayRecord> out;
  const int last = std::min(lastRow - 1, table.rowCount());
  if (last > 0) out.reserve(static_cast<size_t>(last));
  for (int r = 1; r <= last; ++r) {
    const std::optional<DayNumber> day = dayOf(table.at(r, 1));
    if (!day) continue;
    DayRecord rec;
    rec.day = *day;
    rec.weight = numberOf(table.at(r, 2));
    rec.fat = numberOf(table.at(r, 3));
    out.push_back(std::move(rec));
  }
  return out;
}

}  // namespace kumipo::model
