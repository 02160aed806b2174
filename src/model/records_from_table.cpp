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
  return dayOfSerial(serial);
}

}  // namespace

std::vector<DayRecord> measuresOf(const Diary& diary) {
  std::vector<DayRecord> out;
  out.reserve(diary.records().size());
  for (const DayRecord& r : diary.records()) {
    DayRecord rec;
    if (r.storedCells) {
      // A row written elsewhere: its cells decide.
      const std::optional<DayNumber> day = dayOf(r.cell(1));
      if (!day) continue;
      rec.day = *day;
      rec.weight = numberOf(r.cell(2));
      rec.fat = numberOf(r.cell(3));
    } else {
      rec.day = r.day;
      rec.weight = r.weight;
      rec.fat = r.fat;
    }
    out.push_back(std::move(rec));
  }
  return out;
}

Measures::Measures(const Diary& diary) {
  const std::vector<DayRecord>& records = diary.records();
  const bool plain = std::none_of(records.begin(), records.end(), [](const DayRecord& r) { return r.storedCells; });
  if (plain) {
    view_ = records;
  } else {
    copy_ = measuresOf(diary);
    view_ = copy_;
  }
}

}  // namespace kumipo::model
