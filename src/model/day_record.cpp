#include "model/day_record.h"

#include <cmath>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace kumipo::model {

namespace {

enum Column { kDate = 0, kWeight, kFat, kCalIn, kCalOut, kCommentIn, kCommentOut, kPhoto };

bool isPlainDay(const Cell& c) { return c.isDate() && c.value() == std::floor(c.value()); }
bool isPlainMeasure(const Cell& c) { return c.isEmpty() || c.isNumber(); }
bool isPlainLevel(const Cell& c) { return c.isNumber() && (c.value() == 0.0 || c.value() == 1.0 || c.value() == 2.0); }
bool isPlainText(const Cell& c) { return c.isEmpty() || c.isText(); }

Cell measureCell(const std::optional<double>& v) { return v ? Cell::number(*v) : Cell::empty(); }
Cell textCell(const QString& t) { return t.isEmpty() ? Cell::empty() : Cell::text(t); }

std::optional<double> measureOf(const Cell& c) {
  if (c.isNumber() || c.isDate()) return c.value();
  if (c.isText()) {
    if (const auto v = parseFiniteDecimal(c.textValue())) return static_cast<double>(*v);
  }
  return std::nullopt;
}

// The calendar day of column A, when it holds one.
std::optional<DayNumber> dayOf(const Cell& c) {
  std::optional<double> serial;
  if (c.isDate() || c.isNumber()) {
    serial = c.value();
  } else if (c.isText()) {
    serial = parseDateText(c.textValue());
  }
  if (!serial || !std::isfinite(*serial) || !isRepresentableDate(*serial)) return std::nullopt;
  return dayOfSerial(*serial);
}

}  // namespace

QString levelWord(Level level) {
  const auto i = static_cast<std::size_t>(level);
  return i < kLevelWords.size() ? QString::fromUtf16(kLevelWords[i]) : QString::number(static_cast<int>(level));
}

std::optional<Level> levelOfWord(QStringView word) {
  for (std::size_t i = 0; i < kLevelWords.size(); ++i) {
    if (word == QStringView(kLevelWords[i])) return static_cast<Level>(i);
  }
  return std::nullopt;
}

QString photoFileName(DayNumber day) { return dateFromDayNumber(day).toString(u"yyyyMMdd") + QStringLiteral(".bmp"); }

Level levelOfCell(const Cell& cell) {
  try {
    const int level = cell.toInt();
    if (level >= 0 && level <= 2) return static_cast<Level>(level);
  } catch (const ConversionError&) {
  }
  return Level::Normal;
}

DayRecord DayRecord::fromCells(const RowCells& cells) {
  DayRecord r;
  r.day = dayOf(cells[kDate]).value_or(0);
  r.weight = measureOf(cells[kWeight]);
  r.fat = measureOf(cells[kFat]);
  r.calIn = levelOfCell(cells[kCalIn]);
  r.calOut = levelOfCell(cells[kCalOut]);
  r.commentIn = cells[kCommentIn].toText();
  r.commentOut = cells[kCommentOut].toText();
  r.photoName = cells[kPhoto].toText();
  const bool plain = isPlainDay(cells[kDate]) && isPlainMeasure(cells[kWeight]) && isPlainMeasure(cells[kFat]) &&
                     isPlainLevel(cells[kCalIn]) && isPlainLevel(cells[kCalOut]) && isPlainText(cells[kCommentIn]) &&
                     isPlainText(cells[kCommentOut]) && isPlainText(cells[kPhoto]);
  if (!plain) r.storedCells = std::make_shared<const RowCells>(cells);
  return r;
}

Cell DayRecord::cell(int column) const {
  if (column < 1 || column > 8) throw std::out_of_range("diary column outside 1..8");
  if (storedCells) return (*storedCells)[static_cast<std::size_t>(column - 1)];
  switch (column - 1) {
    case kDate:
      return Cell::date(day);
    case kWeight:
      return measureCell(weight);
    case kFat:
      return measureCell(fat);
    case kCalIn:
      return Cell::number(static_cast<int>(calIn));
    case kCalOut:
      return Cell::number(static_cast<int>(calOut));
    case kCommentIn:
      return textCell(commentIn);
    case kCommentOut:
      return textCell(commentOut);
    default:
      return textCell(photoName);
  }
}

bool DayRecord::hasDay() const { return !storedCells || dayOf((*storedCells)[kDate]).has_value(); }

bool DayRecord::operator==(const DayRecord& o) const {
  const bool sameCells =
      storedCells == o.storedCells || (storedCells && o.storedCells && *storedCells == *o.storedCells);
  return sameCells && day == o.day && weight == o.weight && fat == o.fat && calIn == o.calIn && calOut == o.calOut &&
         commentIn == o.commentIn && commentOut == o.commentOut && photoName == o.photoName;
}

}  // namespace kumipo::model
