#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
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
  // Data files (CSV) start where the last one was chosen, else in the
  // user's documents, never in the working directory.
  QString openFile(const QString& caption, const QString& nameFilter) override {
    const QString picked = QFileDialog::getOpenFileName(ownerWindow(), caption, dataStartFolder(), nameFilter);
    if (!picked.isEmpty()) lastDataFile_ = picked;
    return picked;
  }
  QString saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) override {
    const QString start = QDir(dataStartFolder()).filePath(suggestedName);
    const QString picked = QFileDialog::getSaveFileName(ownerWindow(), caption, start, nameFilter);
    if (!picked.isEmpty()) lastDataFile_ = picked;
    return picked;
  }
  int choose(const QString& text, const QStringList& buttons) override {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::NoButton, ownerWindow());
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons) added << box.addButton(caption, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.exec();
    return static_cast<int>(added.indexOf(box.clickedButton()));
  }

 private:
  QString dataStartFolder() const {
    return pictureStartFolder(lastDataFile_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                              QDir::homePath());
  }

  QString lastPicture_;   // for this session only
  QString lastDataFile_;  // likewise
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
