#include "graph/series.h"

#include <algorithm>

#include "core/date_text.h"
#include "core/number_text.h"

namespace kumipo::graph {

namespace {

constexpr int kDateColumn = 1;
constexpr int kWeightColumn = 2;
constexpr int kFatColumn = 3;
constexpr int kCalInColumn = 4;
constexpr int kCalOutColumn = 5;

// The record rows to scan: 1..LastRow-1, never past the rows the table holds.
int lastRecordRow(const MainState& s) { return std::min(s.LastRow - 1, s.DiaryTable.rowCount()); }

QString dateText(double date) { return formatDate(date, QStringLiteral("yyyy/mm/dd")); }

void selectValues(const MainState& s, int column, double Start, double End, QStringList& values, QStringList& dates) {
  values.clear();
  dates.clear();
  const int last = lastRecordRow(s);
  for (int r = 1; r <= last; ++r) {
    const double date = s.DiaryTable.at(r, kDateColumn).toDouble();
    const Cell& cell = s.DiaryTable.at(r, column);
    const double value = cell.toText().isEmpty() ? 0.0 : cell.toDouble();
    if (Start <= date && date <= End && value > 0) {
      dates.append(dateText(date));
      values.append(floatToStr(value));
    }
  }
}

void selectLevels(const MainState& s, int column, double Start, double End, QStringList& levels, QStringList& dates) {
  levels.clear();
  dates.clear();
  const int last = lastRecordRow(s);
  for (int r = 1; r <= last; ++r) {
    const double date = s.DiaryTable.at(r, kDateColumn).toDouble();
    const QString level = s.DiaryTable.at(r, column).toText();
    if (Start <= date && date <= End) {
      dates.append(dateText(date));
      levels.append(level);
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
