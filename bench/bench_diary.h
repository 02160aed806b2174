#pragma once

#include <QString>

#include "store/xls/workbook.h"

namespace kumipo::bench {

// A diary sheet of `records` days from 1900/03/01 on, with weights, levels,
// comments as people write them and some photo names (the same for the same
// count).
xls::Workbook diaryBook(int records);

// A program folder at `folder` (ending in "/") with the delivered settings,
// Picture/, BoxingGame/ and the diary of diaryBook(records).
void writeProgramFolder(const QString& folder, int records);

}  // namespace kumipo::bench
