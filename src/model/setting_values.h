#pragma once

#include <QString>
#include <optional>

#include "core/day_number.h"

// Values of the settings file as the program holds them: each keeps the text
// it came from, so a setting nobody changed is written back exactly as the
// file held it, and the value read from that text once, where it entered.
namespace kumipo::model {

// A decimal number ("." as the decimal point): an axis limit or a number of
// the diet plan.
class NumberSetting {
 public:
  NumberSetting() = default;
  // The text as the file or an edit gave it; its value is read here, once.
  NumberSetting(const QString& text);  // NOLINT(google-explicit-constructor): a setting enters as its text
  // A value set by the program; its text is the shortest general form (65.5, 66).
  static NumberSetting fromValue(double value);

  const QString& text() const { return text_; }
  bool isEmpty() const { return text_.isEmpty(); }
  // Empty when the text is not a decimal number that fits a double.
  std::optional<double> value() const { return value_; }
  // The value; raises ConversionError naming the text when there is none.
  double number() const;

  bool operator==(const NumberSetting& other) const { return text_ == other.text_; }

 private:
  QString text_;
  std::optional<double> value_;
};

// A calendar day written as "YYYY/MM/DD".
class DateSetting {
 public:
  DateSetting() = default;
  DateSetting(const QString& text);  // NOLINT(google-explicit-constructor): a setting enters as its text
  static DateSetting fromDay(DayNumber day);

  const QString& text() const { return text_; }
  // Empty when the text is not a date.
  std::optional<DayNumber> day() const { return day_; }

  bool operator==(const DateSetting& other) const { return text_ == other.text_; }

 private:
  QString text_;
  std::optional<DayNumber> day_;
};

// A whole number: a choice, a colour code, a switch. A value the file held
// that is no whole number reads as the key's default and keeps its text.
class IntSetting {
 public:
  IntSetting() = default;
  IntSetting(int value);  // NOLINT(google-explicit-constructor): a plain value written as decimal digits
  IntSetting(const QString& text, int value) : text_(text), value_(value) {}

  const QString& text() const { return text_; }
  int value() const { return value_; }
  // Setting the value the text already stands for keeps the text.
  IntSetting& operator=(int value);

  bool operator==(const IntSetting& other) const { return text_ == other.text_ && value_ == other.value_; }

 private:
  QString text_ = QStringLiteral("0");
  int value_ = 0;
};

}  // namespace kumipo::model
