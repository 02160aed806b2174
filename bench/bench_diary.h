#pragma once

#include "store/xls/workbook.h"

namespace kumipo::bench {

// A diary sheet of `records` days from 1900/03/01 on, with weights, levels,
// comments as people write them and some photo names (the same for the same
// count).
xls::Workbook diaryBook(int records);

}  // namespace kumipo::bench
