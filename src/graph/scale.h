#pragma once

#include <QString>

// The one scaling rule of the graph and the two coordinate rules built on it:
// a day to an x on the plot and the date axis, a value to a y on the plot and
// the value axes. Nothing here knows about widgets.
namespace kumipo::graph {

// Value to pixel: 0 when span is 0; otherwise the quotient offset / span is
// formed at extended precision and rounded to a double, multiplied by extent
// at extended precision and truncated toward zero.
int GetPixel(double span, double offset, double extent);

// Number of day slots between start and end: end - start rounded to a whole
// number (halves away from zero), plus 1.
int DayCount(double start, double end);

// Slot of a date (a serial) in a range starting at start: date - start + 1,
// rounded like DayCount. The start day is slot 1.
int daySlot(double start, double date);

// The date axis of a redraw: the graph's start and end as the pickers give
// them, the number of day slots and the plot width.
struct DateScale {
  double start = 0.0;
  double end = 0.0;
  int dayCount = 0;
  int width = 0;

  DateScale() = default;
  DateScale(double start, double end, int width)
      : start(start), end(end), dayCount(DayCount(start, end)), width(width) {}
};

// x of a date: GetPixel(dayCount, daySlot(start, date), width). The start day
// lies at the first slot's x, the end day at x = width.
int dateToX(const DateScale& scale, double date);

// The value axis of a series: its lower and upper limits, its span
// (up - down) and the plot height.
struct ValueScale {
  double down = 0.0;
  double up = 0.0;
  double span = 0.0;
  int height = 0;
};

// The scale of the limit texts, Down read before Up. Raises ConversionError
// naming the first text that is not a decimal number.
ValueScale valueScaleOf(const QString& upText, const QString& downText, int height);

// y of a value: a = value - down formed at the argument's precision and
// rounded to a double, y = GetPixel(span, span - a, height). The upper limit
// lies at y 0, the lower at y = height; nothing is clamped. A value so far out
// that its row is no integer lies a long way beyond the edge on its side.
int valueToY(const ValueScale& scale, double value);
int valueToY(const ValueScale& scale, long double value);

// The number a day's measure is plotted at: its shortest general form with up
// to 15 significant digits, read at extended precision. Boundary rows depend
// on it (50.1 lies one row lower than the double 50.1 would on some axes).
long double plottedValue(double value);

}  // namespace kumipo::graph
