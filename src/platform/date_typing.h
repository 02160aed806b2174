#pragma once

class QDateEdit;

namespace kumipo::platform {

// Lets a date be typed over a date picker as it reads: after select-all, the
// digits and slashes of a whole date ("2010/01/13") fill the year, month and
// day in turn; in a part that is already complete (the day just clicked
// into) the digits type over it. Without this a date edit drops the digits
// of a selected-all text and of a full part, and a slash typed after a
// complete year skips the month. A click on the picker's frame beside its
// text only gives it the focus instead of stepping the date.
void letDatesBeTyped(QDateEdit* picker);

}  // namespace kumipo::platform
