#include "installer_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "message_box_service.h"
#include "package_files.h"
#include "package_procedures.h"
#include "widgets/placed.h"

namespace kumipo::installer {

namespace {

// The runtime packages the diary needs, removed again by the uninstall button.
const QStringList kDeliveredNames = {
    QStringLiteral("dbrtl100.bpl"),  QStringLiteral("dclofficexp100.bpl"), QStringLiteral("rtl100.bpl"),
    QStringLiteral("vcl100.bpl"),    QStringLiteral("vcl100.jdbg"),        QStringLiteral("vcldb100.bpl"),
    QStringLiteral("vclimg100.bpl"), QStringLiteral("vcljpg100.bpl"),
};

using kumipo::widgets::placed;

}  // namespace

InstallerWindow::InstallerWindow(const InstallerFolders& folders, MessageBoxService& messages,
                                 const PackageFiles& files, QWidget* parent)
    : QWidget(parent), folders_(folders), messages_(messages), files_(files) {
  setObjectName(QStringLiteral("Form_Installer"));
  setWindowTitle(QStringLiteral("システムファイル"));
  resize(234, 213);

  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);

  removalListEdit = placed<QPlainTextEdit>(this, "Memo1", 8, 8, 217, 145);
  removalListEdit->setPlainText(kDeliveredNames.join(u'\n'));
  removalListEdit->setTabChangesFocus(true);
  removalListEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  removalListEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  targetFolderLabel = placed<QLabel>(this, "Label1", 8, 159, 192, 13);
  targetFolderLabel->setText(QStringLiteral("インストール先： ") + displayFolder(folders_.system) +
                             QStringLiteral(" "));
  targetFolderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A long per-user folder may not fit the label; the full name stays readable.
  targetFolderLabel->setToolTip(displayFolder(folders_.system));

  installButton = placed<QPushButton>(this, "Button1", 8, 178, 75, 25);
  installButton->setText(QStringLiteral("インストール"));
  uninstallButton = placed<QPushButton>(this, "Button2", 96, 178, 89, 25);
  uninstallButton->setText(QStringLiteral("アンインストール"));

  setTabOrder(installButton, removalListEdit);
  setTabOrder(removalListEdit, uninstallButton);
  installButton->setFocus();

  connect(installButton, &QPushButton::clicked, this, &InstallerWindow::install);
  connect(uninstallButton, &QPushButton::clicked, this, &InstallerWindow::uninstall);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().topLeft());
  }
}

// Both failure texts name the Windows system folder and are shown word for
// word as users have always seen them, spelling included; the names that
// failed follow them, one a line.
void InstallerWindow::install() {
  const QString failure = QStringLiteral(
      "インストールに失敗しました。\r\n"
      "bplフォルダのファイルすべてをWindows\\System32のフォルダ内に置いてください。");
  InstallResult result;
  try {
    result = installPackages(files_, folders_.source, folders_.system);
  } catch (...) {
    messages_.showMessage(failure);
    return;
  }
  if (result.nothingToInstall) {
    messages_.showMessage(QStringLiteral("インストールするファイルがありません。"));
  } else if (!result.failed.isEmpty()) {
    messages_.showMessage(failure + QStringLiteral("\r\n") + result.failed.join(QStringLiteral("\r\n")));
  } else {
    messages_.showMessage(QStringLiteral("正常にインストールされました。"));
  }
}

void InstallerWindow::uninstall() {
  const QString failure = QStringLiteral(
      "アンインストールに失敗しました。\r\n"
      "Windows\\Sysytem32フォルダのファイルから白枠内のファイル名のものを削除してください。");
  QStringList failed;
  try {
    failed = uninstallPackages(files_, removalListEdit->toPlainText().split(u'\n'), folders_.system);
  } catch (...) {
    messages_.showMessage(failure);
    return;
  }
  if (!failed.isEmpty()) {
    messages_.showMessage(failure + QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n")));
    return;
  }
  messages_.showMessage(QStringLiteral("正常にアンインストールされました。"));
}

}  // namespace kumipo::installer
