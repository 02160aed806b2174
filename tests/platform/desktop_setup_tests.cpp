#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include "platform/desktop_setup.h"
#include "platform/dialogs.h"
#include "platform/ui_style.h"
#include "platform/widgets/widget_dialogs.h"

using namespace kumipo::platform;

namespace {

TEST(PictureStartFolder, TheLastPicturesFolderThenPicturesThenHome) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath("last"));
  ASSERT_TRUE(QDir(root.path()).mkpath("Pictures"));
  const QString last = root.filePath("last");
  const QString pictures = root.filePath("Pictures");
  const QString gone = root.filePath("gone");
  const QString home = root.filePath("home");
  struct Case {
    const char* name;
    QString lastChosen, pictures, expected;
  };
  const Case cases[] = {
      {"the folder of the last picture", last + "/a.jpg", pictures, last},
      {"that folder was removed", gone + "/a.jpg", pictures, pictures},
      {"nothing chosen yet", {}, pictures, pictures},
      {"no pictures folder", {}, gone, home},
      {"no pictures folder known", {}, {}, home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pictureStartFolder(c.lastChosen, c.pictures, home), c.expected);
  }
}

// The real dialogs (no double installed) under LANG=C: Qt's buttons speak
// Japanese once the catalogue is installed, and the picture dialog has its
// Japanese title and starts where the last picture was chosen.
class QtTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal stop tested earlier in this process asked the application to
    // quit, which makes every later modal loop return at once; one pass of
    // the main loop clears that.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    translator = installQtJapaneseTexts(qApp);
    if (!translator) GTEST_SKIP() << "qtbase_ja.qm is not installed";
  }
  void TearDown() override { delete translator; }

  // Runs answer on the modal dialog the next call opens.
  template <typename Dialog, typename Answer>
  void whenShown(Answer answer) {
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
    });
  }

  QTranslator* translator = nullptr;
  WidgetDialogs boxes;  // the windowed program's dialogs
};

TEST_F(QtTexts, TheOverwriteQuestionAsksWithJapaneseButtons) {
  QString yes, no;
  whenShown<QMessageBox>([&](QMessageBox* box) {
    yes = box->button(QMessageBox::Yes)->text();
    no = box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(dialogs().confirm(QStringLiteral("上書きしますか？")));
  EXPECT_TRUE(yes.contains(QStringLiteral("はい"))) << yes.toStdString();
  EXPECT_TRUE(no.contains(QStringLiteral("いいえ"))) << no.toStdString();
}

TEST_F(QtTexts, ThePictureDialogIsJapaneseAndReturnsToTheLastFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath("shots"));
  ASSERT_TRUE(QDir(root.path()).mkpath("config"));
  ASSERT_TRUE(QDir(root.path()).mkpath("Bilder"));
  const QString picture = root.filePath("shots/day.jpg");
  QFile(picture).open(QIODevice::WriteOnly);
  // The user's pictures folder as the desktop names it.
  QFile dirs(root.filePath("config/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_PICTURES_DIR=\"" + root.filePath("Bilder").toUtf8() + "\"\n");
  dirs.close();
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());

  QString title, acceptText, firstFolder, secondFolder;
  whenShown<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    acceptText = dialog->labelText(QFileDialog::Accept);
    firstFolder = dialog->directory().absolutePath();
    dialog->selectFile(picture);
    static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  });
  EXPECT_EQ(dialogs().openPictureFile(QStringLiteral("画像 (*.jpg)")), picture);
  EXPECT_EQ(title, QStringLiteral("写真の選択"));
  EXPECT_FALSE(acceptText.contains(QStringLiteral("Open"))) << acceptText.toStdString();
  EXPECT_EQ(firstFolder, root.filePath("Bilder"));

  whenShown<QFileDialog>([&](QFileDialog* dialog) {
    secondFolder = dialog->directory().absolutePath();
    dialog->reject();
  });
  EXPECT_EQ(dialogs().openPictureFile(QStringLiteral("画像 (*.jpg)")), QString());
  EXPECT_EQ(secondFolder, root.filePath("shots"));
  if (savedConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", savedConfig);
  }
}

TEST(QtTextsMissing, AMissingCatalogueLeavesQtsOwnTexts) {
  QTemporaryDir empty;
  EXPECT_EQ(installQtJapaneseTexts(qApp, empty.path()), nullptr);
}

// Tahoma comes from the layout's font folder; Japanese glyphs of Tahoma text
// from IPA P Gothic.
TEST(LayoutFonts, TahomaFromTheFontFolderAndJapaneseFromIpaPGothic) {
  QTemporaryDir empty;
  const bool systemTahoma = loadLayoutFonts(empty.path());  // a folder without fonts is no failure
  if (!systemTahoma && !QFile::exists(layoutFontFolder() + "/tahoma.ttf")) {
    GTEST_SKIP() << "no Tahoma-metric font on this machine";
  }
  EXPECT_TRUE(loadLayoutFonts());
  const QFont font = tahomaPixels(13);
  EXPECT_EQ(QFontInfo(font).family(), "Tahoma");
  QFont gothic(QStringLiteral("IPAPGothic"));
  gothic.setPixelSize(13);
  if (QFontInfo(gothic).family() != "IPAPGothic") GTEST_SKIP() << "IPA P Gothic is not installed";
  const QString japanese = QStringLiteral("摂取カロリー");
  EXPECT_EQ(QFontMetrics(font).horizontalAdvance(japanese), QFontMetrics(gothic).horizontalAdvance(japanese));
}

// The group box frame cached ahead holds the same pixels as the style's own
// load by file name, and that load finds it.
TEST(GroupBoxFrame, TheStylesLoadFindsTheSamePicture) {
  const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  if (!QFile::exists(path)) GTEST_SKIP() << "this Qt draws group boxes without a picture";
  QPixmapCache::clear();
  const QImage byName = QPixmap(path).toImage();
  const QPixmap cached = preloadGroupBoxFrame();
  ASSERT_FALSE(cached.isNull());
  EXPECT_EQ(cached.toImage(), byName);
  EXPECT_EQ(QPixmap(path).cacheKey(), cached.cacheKey());
}

}  // namespace
