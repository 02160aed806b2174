#include "package_procedures.h"

#include "package_files.h"

void installPackages(const PackageFiles& files, const QString& sourceFolder,
                     const QString& systemFolder) {
  // A fresh per-user library folder may not exist yet; copies into it would
  // all fail silently otherwise.
  files.makeFolder(systemFolder);
  for (const QString& name : files.listPackages(sourceFolder)) {
    files.copyWithoutReplacing(sourceFolder + name, systemFolder + name);
  }
}

void uninstallPackages(const PackageFiles& files, const QStringList& names,
                       const QString& systemFolder) {
  for (const QString& name : names) {
    if (!isPlainFileName(name)) continue;
    const QString path = systemFolder + name;
    if (files.exists(path)) files.remove(path);
  }
}

bool isPlainFileName(const QString& line) {
  if (line.isEmpty() || line == QStringLiteral(".")) return false;
  if (line.contains(QStringLiteral(".."))) return false;
  for (const QChar c : line) {
    if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0)) return false;
  }
  return true;
}
