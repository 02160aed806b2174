#include "platform/program_folder.h"

#include <QCoreApplication>

namespace kumipo::platform {

namespace {
QString g_override;
}

QString programFolder() {
  QString f = g_override.isEmpty() ? QCoreApplication::applicationDirPath() : g_override;
  if (!f.endsWith(u'/')) f += u'/';
  return f;
}

void setProgramFolderForTesting(const QString& folder) { g_override = folder; }

}  // namespace kumipo::platform
