#include "installer_folders.h"

#include <QDir>

namespace kumipo::installer {

namespace {

QString withTrailingSeparator(QString folder) {
  if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  return folder;
}

}  // namespace

QString packageSourceFolder(const QString& programDir) {
  return withTrailingSeparator(programDir) + QStringLiteral("bpl/");
}

QString systemFolder() {
  const QString chosen = qEnvironmentVariable("KUMIPO_SYSTEM_DIR");
  if (!chosen.isEmpty()) {
    // Made absolute once, so a later change of the working directory cannot
    // move the folder the window names.
    return withTrailingSeparator(QDir(chosen).absolutePath());
  }
#ifdef Q_OS_WIN
  return QStringLiteral("C:\\Windows\\System32\\");
#else
  return withTrailingSeparator(QDir::homePath()) + QStringLiteral(".local/lib/");
#endif
}

QString displayFolder(const QString& folder) {
  QString shown = QDir::toNativeSeparators(folder);
  while (shown.size() > 1 && (shown.endsWith(u'/') || shown.endsWith(u'\\'))) shown.chop(1);
  return shown;
}

}  // namespace kumipo::installer
