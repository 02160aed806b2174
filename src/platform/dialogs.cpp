#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWidget>

namespace kumipo::platform {

namespace {

QString displayText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

QWidget* ownerWindow() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  return w;
}

class QtDialogs final : public Dialogs {
 public:
  void showMessage(const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, ownerWindow());
    box.exec();
  }
  bool confirm(const QString& text) override {
    QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(text), QMessageBox::Yes | QMessageBox::No,
                    ownerWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  void showError(const QString& text) override {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), displayText(text), QMessageBox::Ok, ownerWindow());
    box.exec();
  }
  QString openPictureFile(const QString& nameFilter) override {
    const QString start = pictureStartFolder(
        lastPicture_, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath());
    const QString picked = QFileDialog::getOpenFileName(ownerWindow(), QStringLiteral("写真の選択"), start, nameFilter);
    if (!picked.isEmpty()) lastPicture_ = picked;
    return picked;
  }

 private:
  QString lastPicture_;  // for this session only
};

Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& dialogs() {
  static QtDialogs qtDialogs;
  return g_installed ? *g_installed : qtDialogs;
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
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("クミポ") : name;
}

}  // namespace kumipo::platform
