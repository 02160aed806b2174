#pragma once

#include <QString>

namespace kumipo::platform {

// The folder of the running program's file, with a trailing separator.
QString programFolder();
// Tests point the program at a temporary folder (empty text restores).
void setProgramFolderForTesting(const QString& folder);

// The files of a program folder. Every path is built from the folder of the
// running program, never from the working directory.
struct Paths {
  QString iniPath;
  QString xlsPath;
  QString pictureDir;  // ends with the separator
  QString bkGrndDir;   // ends with the separator
  QString boxingDir;   // ends with the separator
  QString helpDir;     // ends with the separator

  // folder must end with a path separator.
  static Paths fromFolder(const QString& folder) {
    return Paths{folder + QStringLiteral("Kumipo.ini"),  folder + QStringLiteral("Bk_Kumipo.xls"),
                 folder + QStringLiteral("Picture/"),    folder + QStringLiteral("BkGrnd/"),
                 folder + QStringLiteral("BoxingGame/"), folder + QStringLiteral("Help/")};
  }
};

}  // namespace kumipo::platform
