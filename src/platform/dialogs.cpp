#include "platform/dialogs.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "platform/console_dialogs.h"

namespace kumipo::platform {

namespace {

// Until a window's dialogs are installed, boxes go to standard error,
// questions are answered No and file dialogs cancelled.
class NoWindowDialogs final : public Dialogs {
 public:
  void showMessage(const QString& text) override { printError(text); }
  bool confirm(const QString& text) override {
    printError(text);
    return false;
  }
  void showError(const QString& text) override { printError(text); }
  QString openPictureFile(const QString&) override { return {}; }
  QString openFile(const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  int choose(const QString& text, const QStringList&) override {
    printError(text);
    return -1;
  }
};

Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& dialogs() {
  static NoWindowDialogs noWindow;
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
