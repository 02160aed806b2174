#include "platform/widgets/widget_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

}  // namespace

WidgetDialogs::WidgetDialogs() { setDialogs(this); }
WidgetDialogs::~WidgetDialogs() { setDialogs(nullptr); }

void WidgetDialogs::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::Ok, ownerWindow());
  box.exec();
}

bool WidgetDialogs::confirm(const QString& text) {
  QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(text), QMessageBox::Yes | QMessageBox::No,
                  ownerWindow());
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void WidgetDialogs::showError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(), displayText(text), QMessageBox::Ok, ownerWindow());
  box.exec();
}

QString WidgetDialogs::openPictureFile(const QString& nameFilter) {
  const QString start = pictureStartFolder(
      lastPicture_, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath());
  const QString picked = QFileDialog::getOpenFileName(ownerWindow(), QStringLiteral("写真の選択"), start, nameFilter);
  if (!picked.isEmpty()) lastPicture_ = picked;
  return picked;
}

QString WidgetDialogs::openFile(const QString& caption, const QString& nameFilter) {
  const QString picked = QFileDialog::getOpenFileName(ownerWindow(), caption, dataStartFolder(), nameFilter);
  if (!picked.isEmpty()) lastDataFile_ = picked;
  return picked;
}

QString WidgetDialogs::saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) {
  const QString start = QDir(dataStartFolder()).filePath(suggestedName);
  const QString picked = QFileDialog::getSaveFileName(ownerWindow(), caption, start, nameFilter);
  if (!picked.isEmpty()) lastDataFile_ = picked;
  return picked;
}

int WidgetDialogs::choose(const QString& text, const QStringList& buttons) {
  QMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayText(text), QMessageBox::NoButton, ownerWindow());
  QList<QAbstractButton*> added;
  for (const QString& caption : buttons) added << box.addButton(caption, QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
  box.exec();
  return static_cast<int>(added.indexOf(box.clickedButton()));
}

QString WidgetDialogs::dataStartFolder() const {
  return pictureStartFolder(lastDataFile_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            QDir::homePath());
}

}  // namespace kumipo::platform
