#pragma once

#include <QString>

// The one scaling rule of the graph and the coordinate rules built on it.
// Nothing here knows about widgets.
namespace kumipo::graph {

// Value to pixel: 0 when Span is 0; otherwise the quotient Offset / Span is
// formed at extended precision and rounded to a double, multiplied by Extent
// at extended precision and truncated toward zero.
int GetPixel(double Span, double Offset, double Extent);

// Number of day slots between Start and End: End - Start rounded to a whole
// number (halves away from zero), plus 1.
int DayCount(double Start, double End);

// Day number of a date (a serial) in a range starting at Start: date - Start + 1,
// rounded like DayCount.
int DayNumber(double Start, double date);

// x of a date text "yyyy/mm/dd" on a plot of the given width.
// Raises ConversionError when the text is not a date.
int DateToX(const QString& dateText, double Start, double End, int width);

// y of a value text between the Down and Up limit texts on a plot of the
// given height. Raises ConversionError when a text is not a number.
int ValueToY(const QString& valueText, const QString& upText, const QString& downText, int height);

}  // namespace kumipo::graph
