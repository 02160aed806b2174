#pragma once

#include <QString>

namespace kumipo::platform {

// The folder of the running program's file, with a trailing separator.
QString programFolder();
// Tests point the program at a temporary folder (empty text restores).
void setProgramFolderForTesting(const QString& folder);

}  // namespace kumipo::platform
