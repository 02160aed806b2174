#pragma once

#include <QStringList>

namespace kumipo::app {

// True when the arguments (without the program's name) ask for a run without
// a window: --export-csv, --import-csv or --help.
bool isCommandLine(const QStringList& args);

// Runs the command line on the diary of the program folder and returns the
// exit status: 0 done, 1 the input was refused (the reason on standard
// error), 2 any other failure.
int runCommandLine(const QStringList& args);

// The text of --help.
QString commandLineHelp();

}  // namespace kumipo::app
