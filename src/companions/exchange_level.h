#pragma once

#include <QString>

#include "core/exchange_files.h"

// Reading the level files the diary leaves in the companions' folder.
namespace kumipo::companions {

struct LevelReading {
  int level = 0;    // 0 when the file could not be read
  bool ok = false;  // the file held a level 0..10
};

// Reads one level file. A missing file, one that holds anything but a level
// 0..10 (with or without its line end), or one that cannot be read gives
// level 0 and ok false.
LevelReading readLevelFile(const QString& path);

// The folder of the running companion's own file, with a trailing separator;
// the level files are looked up there, never in the working directory.
QString exchangeFolder();

}  // namespace kumipo::companions
