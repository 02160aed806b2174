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

namespace {

// The runtime packages the diary needs, removed again by the uninstall button.
const QStringList kDeliveredNames = {
    QStringLiteral("dbrtl100.bpl"),  QStringLiteral("dclofficexp100.bpl"), QStringLiteral("rtl100.bpl"),
    QStringLiteral("vcl100.bpl"),    QStringLiteral("vcl100.jdbg"),        QStringLiteral("vcldb100.bpl"),
    QStringLiteral("vclimg100.bpl"), QStringLiteral("vcljpg100.bpl"),
};

template <typename W>
W* placed(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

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

  Memo1 = placed<QPlainTextEdit>(this, "Memo1", 8, 8, 217, 145);
  Memo1->setPlainText(kDeliveredNames.join(u'\n'));
  Memo1->setTabChangesFocus(true);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  Label1 = placed<QLabel>(this, "Label1", 8, 159, 192, 13);
  Label1->setText(QStringLiteral("インストール先： ") + displayFolder(folders_.system) + QStringLiteral(" "));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A long per-user folder may not fit the label; the full name stays readable.
  Label1->setToolTip(displayFolder(folders_.system));

  Button1 = placed<QPushButton>(this, "Button1", 8, 178, 75, 25);
  Button1->setText(QStringLiteral("インストール"));
  Button2 = placed<QPushButton>(this, "Button2", 96, 178, 89, 25);
  Button2->setText(QStringLiteral("アンインストール"));

  setTabOrder(Button1, Memo1);
  setTabOrder(Memo1, Button2);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, &InstallerWindow::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &InstallerWindow::Button2Click);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().topLeft());
  }
}

// Both failure texts name the Windows system folder and are shown word for
// word as users have always seen them, spelling included; the names that
// failed follow them, one a line.
void InstallerWindow::Button1Click() {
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

void InstallerWindow::Button2Click() {
  const QString failure = QStringLiteral(
      "アンインストールに失敗しました。\r\n"
      "Windows\\Sysytem32フォルダのファイルから白枠内のファイル名のものを削除してください。");
  QStringList failed;
  try {
    failed = uninstallPackages(files_, Memo1->toPlainText().split(u'\n'), folders_.system);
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
