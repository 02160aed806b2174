#pragma once

#include <QString>

namespace kumipo::installer {

// The two folders the installer works between. Both end in a separator so a
// file name can be appended directly.
struct InstallerFolders {
  QString source;  // the packages delivered with the installer
  QString system;  // where the packages are installed to and removed from
};

// The package folder beside the installer's own program file: <programDir>/bpl/.
QString packageSourceFolder(const QString& programDir);

// The system folder that receives the runtime packages. On Windows it is the
// system directory itself; elsewhere the per-user library folder ~/.local/lib/.
// The environment variable KUMIPO_SYSTEM_DIR, when set, names another folder.
QString systemFolder();

// The folder as the user reads it: native separators, no trailing separator.
QString displayFolder(const QString& folder);

}  // namespace kumipo::installer
