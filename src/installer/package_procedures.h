#pragma once

#include <QString>
#include <QStringList>

namespace kumipo::installer {

class PackageFiles;

// What an install did: whether the package folder offered anything, and the
// names that could not be copied.
struct InstallResult {
  bool nothingToInstall = false;
  QStringList failed;
};

// Copies every package of `sourceFolder` into `systemFolder`, leaving any
// file already there unchanged (that counts as done). A missing source folder,
// or one without packages, copies nothing and says so in the result.
InstallResult installPackages(const PackageFiles& files, const QString& sourceFolder, const QString& systemFolder);

// Deletes from `systemFolder` each file named by a line of `names` that is
// present there, and returns the names that were present and could not be
// deleted. Lines that are not a plain file name are skipped, so nothing
// outside the folder is ever touched.
QStringList uninstallPackages(const PackageFiles& files, const QStringList& names, const QString& systemFolder);

}  // namespace kumipo::installer
