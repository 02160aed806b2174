#pragma once

#include <QDate>

namespace kumipo {

// A calendar day as the workbook counts it: whole days since 1899-12-30.
using DayNumber = int;

// The one converter between QDate and DayNumber.
inline constexpr qint64 kJulianDayOfDayZero = 2415019;  // 1899-12-30
inline DayNumber dayNumberFromDate(const QDate& date) {
  return static_cast<DayNumber>(date.toJulianDay() - kJulianDayOfDayZero);
}
inline QDate dateFromDayNumber(DayNumber day) { return QDate::fromJulianDay(day + kJulianDayOfDayZero); }

}  // namespace kumipo
