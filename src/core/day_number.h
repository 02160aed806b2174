#pragma once

#include <QDate>
#include <cmath>

namespace kumipo {

// A calendar day as the workbook counts it: whole days since 1899-12-30.
using DayNumber = int;

// The one converter between QDate and DayNumber.
inline constexpr qint64 kJulianDayOfDayZero = 2415019;  // 1899-12-30
inline DayNumber dayNumberFromDate(const QDate& date) {
  return static_cast<DayNumber>(date.toJulianDay() - kJulianDayOfDayZero);
}
inline QDate dateFromDayNumber(DayNumber day) { return QDate::fromJulianDay(day + kJulianDayOfDayZero); }

// The day a date-time serial falls on (its time of day dropped). The caller has
// checked that the serial is a date this program can show.
inline DayNumber dayOfSerial(double serial) { return static_cast<DayNumber>(std::floor(serial)); }

}  // namespace kumipo
