#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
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
    QMessageBox box(QMessageBox::Question, applicationTitle(), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }
  void showError(const QString& text) override {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), displayText(text), QMessageBox::Ok, ownerWindow());
    box.exec();
  }
  QString openPictureFile(const QString& nameFilter) override {
    return QFileDialog::getOpenFileName(ownerWindow(), QString(), QString(), nameFilter);
  }
};

Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& dialogs() {
  static QtDialogs qtDialogs;
  return g_installed ? *g_installed : qtDialogs;
}

void setDialogs(Dialogs* d) { g_installed = d; }

QString applicationTitle() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("クミポ") : name;
}

}  // namespace kumipo::platform
