#include "graph/quick_range.h"

#include <algorithm>
#include <chrono>

namespace kumipo::graph {

namespace {

// The day months calendar months before day; the month's last day when it is
// shorter (2024/03/31 less one month is 2024/02/29).
DayNumber monthsBefore(DayNumber day, int months) {
  using namespace std::chrono;
  const QDate q = dateFromDayNumber(day);
  const year_month_day ymd{year{q.year()}, month{static_cast<unsigned>(q.month())},
                           std::chrono::day{static_cast<unsigned>(q.day())}};
  const year_month ym = year_month{ymd.year(), ymd.month()} - std::chrono::months{months};
  const year_month_day_last last{ym.year(), month_day_last{ym.month()}};
  const year_month_day target{ym.year(), ym.month(), std::min(ymd.day(), last.day())};
  return dayNumberFromDate(QDate(static_cast<int>(target.year()),
                                 static_cast<int>(static_cast<unsigned>(target.month())),
                                 static_cast<int>(static_cast<unsigned>(target.day()))));
}

}  // namespace

DayRange quickRange(QuickRange choice, DayNumber today, const model::Diary& diary) {
  std::optional<DayNumber> oldest, newest;
  for (const model::DayRecord& r : diary.records()) {
    if (!r.hasDay()) continue;
    oldest = oldest ? std::min(*oldest, r.day) : r.day;
    newest = newest ? std::max(*newest, r.day) : r.day;
  }
  DayRange range;
  range.last = newest ? std::max(today, *newest) : today;
  switch (choice) {
    case QuickRange::OneMonth:
      range.first = monthsBefore(range.last, 1);
      break;
    case QuickRange::ThreeMonths:
      range.first = monthsBefore(range.last, 3);
      break;
    case QuickRange::SixMonths:
      range.first = monthsBefore(range.last, 6);
      break;
    case QuickRange::OneYear:
      range.first = monthsBefore(range.last, 12);
      break;
    case QuickRange::Everything:
      range.first = oldest.value_or(range.last);
      break;
  }
  range.first = std::min(range.first, range.last - kMinRangeDays);
  return range;
}

}  // namespace kumipo::graph
