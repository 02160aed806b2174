#include "graph/series.h"

#include "core/date_text.h"
#include "core/number_text.h"

namespace kumipo::graph {

namespace {

constexpr int kDateColumn = 1;
constexpr int kWeightColumn = 2;
constexpr int kFatColumn = 3;
constexpr int kCalInColumn = 4;
constexpr int kCalOutColumn = 5;

QString dateText(double date) { return formatDate(date, QStringLiteral("yyyy/mm/dd")); }

// The date of a record as a date-time: a row written elsewhere may carry a
// time of day, or a text that has to read as a number.
double recordDate(const model::DayRecord& r) {
  return r.storedCells ? r.cell(kDateColumn).toDouble() : static_cast<double>(r.day);
}

double measureValue(const model::DayRecord& r, int column) {
  if (!r.storedCells) return (column == kWeightColumn ? r.weight : r.fat).value_or(0.0);
  const Cell cell = r.cell(column);
  return cell.toText().isEmpty() ? 0.0 : cell.toDouble();
}

QString levelText(const model::DayRecord& r, int column) {
  if (!r.storedCells) return QString::number(static_cast<int>(column == kCalInColumn ? r.calIn : r.calOut));
  return r.cell(column).toText();
}

void selectValues(const MainState& s, int column, double Start, double End, QStringList& values, QStringList& dates) {
  values.clear();
  dates.clear();
  for (const model::DayRecord& r : s.diary.records()) {
    const double date = recordDate(r);
    const double value = measureValue(r, column);
    if (Start <= date && date <= End && value > 0) {
      dates.append(dateText(date));
      values.append(floatToStr(value));
    }
  }
}

void selectLevels(const MainState& s, int column, double Start, double End, QStringList& levels, QStringList& dates) {
  levels.clear();
  dates.clear();
  for (const model::DayRecord& r : s.diary.records()) {
    const double date = recordDate(r);
    if (Start <= date && date <= End) {
      dates.append(dateText(date));
      levels.append(levelText(r, column));
    }
  }
}

}  // namespace

void GetContrastData_W(MainState& s, double Start, double End) {
  selectValues(s, kWeightColumn, Start, End, s.WeightValues, s.WeightDates);
}

void GetContrastData_F(MainState& s, double Start, double End) {
  selectValues(s, kFatColumn, Start, End, s.FatValues, s.FatDates);
}

void GetContrastData_CalIn(MainState& s, double Start, double End) {
  selectLevels(s, kCalInColumn, Start, End, s.CalInLevels, s.CalInDates);
}

void GetContrastData_CalOut(MainState& s, double Start, double End) {
  selectLevels(s, kCalOutColumn, Start, End, s.CalOutLevels, s.CalOutDates);
}

}  // namespace kumipo::graph
