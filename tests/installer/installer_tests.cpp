#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "installer_folders.h"
#include "installer_window.h"
#include "message_box_service.h"
#include "package_files.h"

using namespace kumipo::installer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

const QString kInstalled = QStringLiteral("正常にインストールされました。");
const QString kInstallFailed = QStringLiteral(
    "インストールに失敗しました。\r\n"
    "bplフォルダのファイルすべてをWindows\\System32のフォルダ内に置いてください。");
const QString kNothingToInstall = QStringLiteral("インストールするファイルがありません。");
const QString kUninstalled = QStringLiteral("正常にアンインストールされました。");
const QString kUninstallFailed = QStringLiteral(
    "アンインストールに失敗しました。\r\n"
    "Windows\\Sysytem32フォルダのファイルから白枠内のファイル名のものを削除してください。");

const QStringList kDelivered = {"dbrtl100.bpl", "dclofficexp100.bpl", "rtl100.bpl",    "vcl100.bpl",
                                "vcl100.jdbg",  "vcldb100.bpl",       "vclimg100.bpl", "vcljpg100.bpl"};

// Records the texts the installer shows instead of opening boxes.
class RecordingMessageBox : public MessageBoxService {
 public:
  void showMessage(const QString& text) override { shown << text; }
  QStringList shown;
};

// File operations that break down in the middle of a procedure.
class BrokenFiles : public PackageFiles {
 public:
  QStringList listPackages(const QString&) const override { throw std::runtime_error("listing failed"); }
  bool exists(const QString&) const override { throw std::runtime_error("lookup failed"); }
};

void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A temporary world: the package folder beside the installer, the system
// folder, and a working directory that the installer must never touch.
class InstallerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path() + "/";
    folders = {root + "prog/bpl/", root + "sys/"};
    ASSERT_TRUE(QDir().mkpath(folders.system));
    ASSERT_TRUE(QDir().mkpath(root + "work"));
    savedCwd = QDir::currentPath();
    QDir::setCurrent(root + "work");
  }
  void TearDown() override { QDir::setCurrent(savedCwd); }

  InstallerWindow& form(const PackageFiles& using_files) {
    window = std::make_unique<InstallerWindow>(folders, messages, using_files);
    return *window;
  }
  InstallerWindow& form() { return form(files); }

  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  QTemporaryDir tmp;
  QString root;
  QString savedCwd;
  InstallerFolders folders;
  RecordingMessageBox messages;
  PackageFiles files;
  std::unique_ptr<InstallerWindow> window;
};

TEST_F(InstallerWindowTest, InstallWithNoPackageToCopySaysSo) {
  InstallerWindow& f = form();
  click(f.installButton);  // no package folder at all
  ASSERT_TRUE(QDir().mkpath(folders.source));
  writeFile(folders.source + "readme.txt", "text");
  click(f.installButton);  // a package folder without a package

  EXPECT_THAT(entries(folders.system), IsEmpty());
  EXPECT_THAT(messages.shown, ElementsAre(kNothingToInstall, kNothingToInstall));
}

// Copies that fail for a reason of their own: a folder where the package
// should go, and (through a double) a copy refused for lack of rights.
class RefusingFiles : public PackageFiles {
 public:
  bool copyWithoutReplacing(const QString& from, const QString& to) const override {
    if (to.endsWith("vcl100.bpl")) return false;
    return PackageFiles::copyWithoutReplacing(from, to);
  }
};

TEST_F(InstallerWindowTest, InstallNamesEveryPackageThatCouldNotBeCopied) {
  for (const char* name : {"rtl100.bpl", "vcl100.bpl", "dbrtl100.bpl", "vclimg100.bpl"})
    writeFile(folders.source + name, name);
  writeFile(folders.system + "dbrtl100.bpl", "already there");  // counts as done
  ASSERT_TRUE(QDir().mkpath(folders.system + "vclimg100.bpl"));
  const RefusingFiles refusing;

  click(form(refusing).installButton);

  EXPECT_EQ(readFile(folders.system + "rtl100.bpl"), "rtl100.bpl");
  EXPECT_EQ(readFile(folders.system + "dbrtl100.bpl"), "already there");
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_TRUE(messages.shown[0].startsWith(kInstallFailed + "\r\n")) << messages.shown[0].toStdString();
  EXPECT_THAT(messages.shown[0].mid(kInstallFailed.size() + 2).split("\r\n"),
              UnorderedElementsAre("vcl100.bpl", "vclimg100.bpl"));
}

TEST_F(InstallerWindowTest, UninstallNamesEveryFileThatCouldNotBeDeleted) {
  writeFile(folders.system + "rtl100.bpl", "rtl");
  writeFile(folders.system + "vcl100.bpl/inside", "a folder of that name");

  click(form().uninstallButton);

  EXPECT_FALSE(QFile::exists(folders.system + "rtl100.bpl"));
  EXPECT_THAT(messages.shown, ElementsAre(kUninstallFailed + "\r\nvcl100.bpl"));
}

TEST_F(InstallerWindowTest, InstallCopiesOrdinaryPackagesAndKeepsFilesAlreadyThere) {
  writeFile(folders.source + "rtl100.bpl", "new rtl");
  writeFile(folders.source + "vcl100.bpl", "new vcl");
  writeFile(folders.source + "EXTRA.BPL", "extra");
  writeFile(folders.source + "vcl100.jdbg", "debug info");  // not a package
  writeFile(folders.source + "readme.txt", "text");
  writeFile(folders.source + ".hidden.bpl", "hidden");
  ASSERT_TRUE(QDir().mkpath(folders.source + "folder.bpl"));
  writeFile(folders.system + "vcl100.bpl", "user's own vcl");

  click(form().installButton);

  EXPECT_THAT(entries(folders.system), UnorderedElementsAre("rtl100.bpl", "vcl100.bpl", "EXTRA.BPL"));
  EXPECT_EQ(readFile(folders.system + "rtl100.bpl"), "new rtl");
  EXPECT_EQ(readFile(folders.system + "EXTRA.BPL"), "extra");
  EXPECT_EQ(readFile(folders.system + "vcl100.bpl"), "user's own vcl");
  EXPECT_THAT(messages.shown, ElementsAre(kInstalled));
}

TEST_F(InstallerWindowTest, InstallCreatesAMissingSystemFolder) {
  folders.system = root + "home/.local/lib/";
  writeFile(folders.source + "rtl100.bpl", "rtl");

  click(form().installButton);

  EXPECT_EQ(readFile(folders.system + "rtl100.bpl"), "rtl");
  EXPECT_THAT(messages.shown, ElementsAre(kInstalled));
}

TEST_F(InstallerWindowTest, UninstallWithNothingPresentTouchesNothingOutsideTheSystemFolder) {
  writeFile(folders.system + "other.dll", "other");
  writeFile(root + "work/vcl100.bpl", "working copy");  // a listed name, in the working directory

  InstallerWindow& f = form();
  ASSERT_EQ(f.removalListEdit->toPlainText().split('\n'), kDelivered);
  click(f.uninstallButton);

  EXPECT_THAT(entries(folders.system), ElementsAre("other.dll"));
  EXPECT_EQ(readFile(root + "work/vcl100.bpl"), "working copy");
  EXPECT_THAT(messages.shown, ElementsAre(kUninstalled));
}

TEST_F(InstallerWindowTest, UninstallSkipsLinesThatAreNotPlainFileNames) {
  // Each line names a file that exists if the line is appended to the system
  // folder, so only the skip keeps it alive.
  const QString absolute = root + "work/vcl100.bpl";
  const QStringList lines = {"../vcl100.bpl", "..\\vcl100.bpl", "sub/vcl100.bpl", "sub\\vcl100.bpl",
                             "C:vcl100.bpl",  "C:\\vcl100.bpl", "a..b.bpl",       absolute};
  writeFile(absolute, "keep");
  InstallerWindow& f = form();
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    const QString target = folders.system + line;
    writeFile(target, "keep");
    messages.shown.clear();

    f.removalListEdit->setPlainText(line);
    click(f.uninstallButton);

    EXPECT_EQ(readFile(target), "keep");
    EXPECT_THAT(messages.shown, ElementsAre(kUninstalled));
  }
  EXPECT_EQ(readFile(absolute), "keep");

  // Lines that name the folder itself or its parent.
  messages.shown.clear();
  f.removalListEdit->setPlainText("\n.\n..\n");
  click(f.uninstallButton);
  EXPECT_TRUE(QFileInfo(folders.system).isDir());
  EXPECT_TRUE(QFileInfo(root + "sys/sub").isDir());
  EXPECT_THAT(messages.shown, ElementsAre(kUninstalled));
}

TEST_F(InstallerWindowTest, UninstallDeletesTheMemoLinesAsTheyStand) {
  for (const QString& name : kDelivered) writeFile(folders.system + name, "package");
  writeFile(folders.system + "extra.dll", "added by the user");
  writeFile(folders.system + "keep.bpl", "not listed");

  InstallerWindow& f = form();
  QStringList edited = kDelivered;
  edited.removeOne("rtl100.bpl");
  f.removalListEdit->setPlainText(edited.join('\n'));
  f.removalListEdit->moveCursor(QTextCursor::End);
  QTest::keyClick(f.removalListEdit, Qt::Key_Return);
  QTest::keyClicks(f.removalListEdit, "extra.dll");
  click(f.uninstallButton);

  EXPECT_THAT(entries(folders.system), UnorderedElementsAre("rtl100.bpl", "keep.bpl"));
  EXPECT_THAT(messages.shown, ElementsAre(kUninstalled));
}

TEST_F(InstallerWindowTest, AnInterruptedProcedureShowsOnlyItsFailureMessage) {
  writeFile(folders.source + "rtl100.bpl", "rtl");
  writeFile(folders.system + "vcl100.bpl", "vcl");
  const BrokenFiles broken;
  InstallerWindow& f = form(broken);
  const struct {
    QPushButton* button;
    QString expected;
  } cases[] = {{f.installButton, kInstallFailed}, {f.uninstallButton, kUninstallFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    messages.shown.clear();
    click(c.button);
    EXPECT_THAT(messages.shown, ElementsAre(c.expected));
  }
}

TEST_F(InstallerWindowTest, ControlsSitWhereTheyBelong) {
  InstallerWindow& f = form();
  const QString label = QStringLiteral("インストール先： ") + displayFolder(folders.system) + " ";
  const struct {
    const char* name;
    QRect geometry;
    QString text;
  } cases[] = {
      {"Memo1", {8, 8, 217, 145}, kDelivered.join('\n')},
      {"Label1", {8, 159, 192, 13}, label},
      {"Button1", {8, 178, 75, 25}, QStringLiteral("インストール")},
      {"Button2", {96, 178, 89, 25}, QStringLiteral("アンインストール")},
  };
  f.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* widget = f.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    QString text;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) text = memo->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
    if (auto* b = qobject_cast<QPushButton*>(widget)) text = b->text();
    EXPECT_EQ(text, c.text);
  }

  EXPECT_EQ(f.windowTitle(), QStringLiteral("システムファイル"));
  EXPECT_EQ(f.size(), QSize(234, 213));
  EXPECT_EQ(f.frameGeometry().topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft());
  EXPECT_EQ(f.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(f.font().pixelSize(), 11);
  EXPECT_EQ(f.palette().color(QPalette::Window), f.palette().color(QPalette::Button));
}

TEST_F(InstallerWindowTest, TabMovesFromInstallThroughTheListToUninstall) {
  InstallerWindow& f = form();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  ASSERT_EQ(QApplication::focusWidget(), f.installButton);

  const QWidget* expected[] = {f.removalListEdit, f.uninstallButton, f.installButton};
  for (const QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  EXPECT_EQ(f.removalListEdit->toPlainText(), kDelivered.join('\n'));  // tab typed nothing into the list
}

TEST_F(InstallerWindowTest, GrabbedWindowShowsTheButtonFaceAroundAWhiteList) {
  InstallerWindow& f = form();
  f.show();
  const QImage image = f.grab().toImage();
  const QString png = root + "installer.png";
  ASSERT_TRUE(image.save(png));
  // KUMIPO_GRAB_OUT keeps a copy of the picture for a person to look at.
  if (const QString out = qEnvironmentVariable("KUMIPO_GRAB_OUT"); !out.isEmpty()) {
    QFile::remove(out);
    QFile::copy(png, out);
  }

  EXPECT_EQ(image.size(), QSize(234, 213) * image.devicePixelRatio());
  EXPECT_EQ(image.pixelColor(2, 2), f.palette().color(QPalette::Button));
  EXPECT_EQ(image.pixelColor(200, 140), f.removalListEdit->palette().color(QPalette::Base));
}

}  // namespace
