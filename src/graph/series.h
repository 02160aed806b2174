#pragma once

#include "model/main_state.h"

// Selection of the records of a date range into the series lists of the
// graph. Each operation clears its pair of lists and scans the diary's records
// in sheet order; both date bounds are inclusive, nothing is
// sorted and duplicate dates are kept. A date cell or a non-empty value cell
// that is not a number raises ConversionError; the lists then keep the entries
// appended so far.
namespace kumipo::graph {

// Weight (column 2) into WeightValues/WeightDates; only values > 0.
void GetContrastData_W(MainState& s, double Start, double End);
// Body fat (column 3) into FatValues/FatDates; only values > 0.
void GetContrastData_F(MainState& s, double Start, double End);
// Intake level (column 4) into CalInLevels/CalInDates; the level text as the
// cell holds it, whatever it is (the empty text included).
void GetContrastData_CalIn(MainState& s, double Start, double End);
// Expenditure level (column 5) into CalOutLevels/CalOutDates, as for intake.
void GetContrastData_CalOut(MainState& s, double Start, double End);

}  // namespace kumipo::graph
