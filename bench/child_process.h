#pragma once

#include <QString>

namespace kumipo::bench {

// Runs one measurement in this fresh process ("first-load" of a workbook,
// "startup" of a program folder), prints its figures as name=value lines and
// returns the exit code.
int runChildMeasurement(const QString& kind, const QString& argument);

}  // namespace kumipo::bench
