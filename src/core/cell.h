#pragma once

#include <QString>

namespace kumipo {

// One cell of the diary as read back from the workbook: empty, a date (a
// date-time double), a number or a text.
class Cell {
 public:
  enum class Kind { Empty, Date, Number, Text };

  Cell() = default;
  static Cell empty() { return Cell(); }
  static Cell date(double serial) { return Cell(Kind::Date, serial, {}); }
  static Cell number(double value) { return Cell(Kind::Number, value, {}); }
  static Cell text(const QString& value) { return Cell(Kind::Text, 0.0, value); }

  Kind kind() const { return kind_; }
  bool isEmpty() const { return kind_ == Kind::Empty; }
  bool isDate() const { return kind_ == Kind::Date; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }

  // The raw payloads: the serial or number, and the text.
  double value() const { return value_; }
  const QString& textValue() const { return text_; }

  // As text: empty gives "", a date "YYYY/MM/DD" (with the time of day when it
  // has one), a number its shortest general form, a text itself.
  QString toText() const;
  // As a number: empty gives 0, a date its serial, a text must be a decimal
  // number (ConversionError otherwise).
  double toDouble() const;
  // As a date serial: a date or number as it is, a text must be date text, and
  // an empty cell is 0 (1899/12/30).
  double toDate() const;
  // As an integer: empty gives 0, a number or date rounds to the nearest
  // (halves to even), a text must be a whole number.
  int toInt() const;

  bool operator==(const Cell& other) const = default;

 private:
  Cell(Kind kind, double value, const QString& text) : kind_(kind), value_(value), text_(text) {}
  Kind kind_ = Kind::Empty;
  double value_ = 0.0;
  QString text_;
};

}  // namespace kumipo
