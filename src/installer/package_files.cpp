#include "package_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kumipo::installer {

QStringList PackageFiles::listPackages(const QString& folder) const {
  const QDir dir(folder, QStringLiteral("*.bpl"), QDir::Unsorted,
                 QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  return dir.entryList();
}

bool PackageFiles::makeFolder(const QString& folder) const { return QDir().mkpath(folder); }

bool PackageFiles::copyWithoutReplacing(const QString& from, const QString& to) const {
  // QFile::copy refuses an existing target, which is exactly "do not replace".
  return QFile::copy(from, to);
}

bool PackageFiles::exists(const QString& path) const {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool PackageFiles::isFile(const QString& path) const { return QFileInfo(path).isFile(); }

bool PackageFiles::remove(const QString& path) const { return QFile::remove(path); }

}  // namespace kumipo::installer
