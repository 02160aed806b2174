#include "package_procedures.h"

#include "core/file_names.h"
#include "package_files.h"

namespace kumipo::installer {

InstallResult installPackages(const PackageFiles& files, const QString& sourceFolder, const QString& systemFolder) {
  InstallResult result;
  const QStringList names = files.listPackages(sourceFolder);
  if (names.isEmpty()) {
    result.nothingToInstall = true;
    return result;
  }
  // A fresh per-user library folder may not exist yet; every copy into it
  // fails and is reported otherwise.
  files.makeFolder(systemFolder);
  for (const QString& name : names) {
    const QString target = systemFolder + name;
    if (files.copyWithoutReplacing(sourceFolder + name, target)) continue;
    // A file of that name already there is left as it is; anything else (a
    // folder in the way, no rights, a full disk) is a failure.
    if (!files.isFile(target)) result.failed << name;
  }
  return result;
}

QStringList uninstallPackages(const PackageFiles& files, const QStringList& names, const QString& systemFolder) {
  QStringList failed;
  for (const QString& name : names) {
    if (!kumipo::isPlainFileName(name)) continue;
    const QString path = systemFolder + name;
    if (files.exists(path) && !files.remove(path)) failed << name;
  }
  return failed;
}

}  // namespace kumipo::installer
