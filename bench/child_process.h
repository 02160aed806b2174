#pragma once

#include <QString>

namespace kumipo::bench {

// Runs one measurement in this fresh process ("first-load" of a workbook,
// "startup" of a program folder), prints its figures as name=value lines and
// returns the exit code.
int runChildMeasurement(const QString& kind, const QString& argument);

// The windows that BM_FirstWindowVsBareQt starts: "first-window" (the main
// window on the program folder `folder`) or "bare-window"; each ends at its
// first paint. Returns 2 for any other kind.
int runWindowChild(const QString& kind, const QString& folder);

}  // namespace kumipo::bench
