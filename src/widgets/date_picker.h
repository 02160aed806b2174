#pragma once

#include <QDateEdit>
#include <optional>

#include "core/day_number.h"

namespace kumipo::widgets {

// Lets a date be typed over a date picker as it reads: after select-all, the
// digits and slashes of a whole date ("2010/01/13") fill the year, month and
// day in turn; in a part that is already complete (the day just clicked
// into) the digits type over it. Without this a date edit drops the digits
// of a selected-all text and of a full part, and a slash typed after a
// complete year skips the month. A click on the picker's frame beside its
// text only gives it the focus instead of stepping the date.
void letDatesBeTyped(QDateEdit* picker);

// The date a picker with the range first..last shows for a stored day: that
// day when it lies within the range, else today.
QDate shownDateOrToday(std::optional<DayNumber> day, const QDate& first, const QDate& last);
// The same for the picker's own range.
QDate shownDateOrToday(const QDateEdit* picker, std::optional<DayNumber> day);

// The date picker of the diary's pages: Tab and Shift+Tab leave it for the
// next control in one step, like any other control of the page (a plain date
// edit steps through its year, month and day with Tab; the arrow keys still
// do). Only those keys are taken: the date edit's own stepping between the
// parts also handles the "/" typed between them.
class DatePicker : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool event(QEvent* e) override;
};

}  // namespace kumipo::widgets
