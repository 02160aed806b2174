#include "platform/dialogs.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "platform/console_dialogs.h"

namespace kumipo::platform {

namespace {

Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& dialogs() {
  static ConsoleDialogs noWindow;
  return g_installed ? *g_installed : noWindow;
}

void setDialogs(Dialogs* d) { g_installed = d; }

QString pictureStartFolder(const QString& lastChosenFile, const QString& picturesFolder, const QString& homeFolder) {
  const QString lastFolder = lastChosenFile.isEmpty() ? QString() : QFileInfo(lastChosenFile).absolutePath();
  for (const QString& folder : {lastFolder, picturesFolder}) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return homeFolder;
}

QString applicationTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("クミポ") : name;
}

}  // namespace kumipo::platform
