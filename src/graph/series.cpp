#include "graph/series.h"

#include <cmath>

#include "core/date_text.h"
#include "core/errors.h"

namespace kumipo::graph {

namespace {

constexpr int kDateColumn = 1;
constexpr int kWeightColumn = 2;
constexpr int kFatColumn = 3;
constexpr int kIntakeColumn = 4;
constexpr int kExpenditureColumn = 5;

// The date of a record as a date-time: a row written elsewhere may carry a
// time of day, or a text that has to read as a number.
double recordDate(const model::DayRecord& r) {
  return r.storedCells ? r.cell(kDateColumn).toDouble() : static_cast<double>(r.day);
}

// The whole day of a selected date.
DayNumber wholeDay(const model::DayRecord& r, double date) {
  if (!r.storedCells) return r.day;
  if (!isRepresentableDate(date)) {
    throw ConversionError(QStringLiteral("日付の値 %1 は範囲外です。").arg(date));
  }
  return dayOfSerial(date);
}

double measureValue(const model::DayRecord& r, model::Measure measure) {
  const bool weight = measure == model::Measure::Weight;
  if (!r.storedCells) return (weight ? r.weight : r.fat).value_or(0.0);
  const Cell cell = r.cell(weight ? kWeightColumn : kFatColumn);
  return cell.toText().isEmpty() ? 0.0 : cell.toDouble();
}

model::Level barLevel(const model::DayRecord& r, Calories calories) {
  if (!r.storedCells) return calories == Calories::Intake ? r.calIn : r.calOut;
  const QString text = r.cell(calories == Calories::Intake ? kIntakeColumn : kExpenditureColumn).toText();
  if (text == u"0") return model::Level::Low;
  if (text == u"1") return model::Level::Normal;
  return model::Level::High;
}

}  // namespace

std::vector<ValuePoint> selectValues(const model::Diary& diary, model::Measure measure, double start, double end) {
  std::vector<ValuePoint> points;
  for (const model::DayRecord& r : diary.records()) {
    const double date = recordDate(r);
    const double value = measureValue(r, measure);
    if (start <= date && date <= end && value > 0) points.push_back({wholeDay(r, date), value});
  }
  return points;
}

std::vector<LevelMark> selectLevels(const model::Diary& diary, Calories calories, double start, double end) {
  std::vector<LevelMark> marks;
  for (const model::DayRecord& r : diary.records()) {
    const double date = recordDate(r);
    if (start <= date && date <= end) marks.push_back({wholeDay(r, date), barLevel(r, calories)});
  }
  return marks;
}

}  // namespace kumipo::graph
