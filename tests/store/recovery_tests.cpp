// The start-up's repair of a save killed between its photo and its workbook:
// the intent file decides whether the save is completed or rolled back, and
// the hidden leftovers of file writes go.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "store/save_intent.h"
#include "store/workbook_file.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;

class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() {
    paths = platform::Paths::fromFolder(folder.path());
    folder.write(QStringLiteral("Bk_Kumipo.xls"), kOldBook);
  }

  // Leaves the intent file as a save killed half-way leaves it.
  void leaveIntent(const PhotoIntent& photo) {
    QByteArray bytes;
    {
      const auto intent = SaveIntent::begin(paths.xlsPath, contentChecksum(kOldBook), {photo});
      bytes = readFile(intentFilePath(paths.xlsPath));
    }
    ASSERT_FALSE(QFile::exists(intentFilePath(paths.xlsPath))) << "an ended save removes its intent";
    folder.write(QFileInfo(intentFilePath(paths.xlsPath)).fileName(), bytes);
  }
  QByteArray photo() const { return readFile(paths.pictureDir + "20100128.bmp"); }
  bool hasPhoto() const { return QFile::exists(paths.pictureDir + "20100128.bmp"); }

  const QByteArray kOldBook = "old workbook", kNewBook = "new workbook";
  TempProgramFolder folder;
  platform::Paths paths;
};

TEST_F(RecoveryTest, AKilledSaveIsCompletedWhenItsWorkbookLandedAndRolledBackOtherwise) {
  const struct {
    const char* what;
    bool write, had, bookReplaced;
    const char* target;  // the day's photo when killed (nullptr: none)
    const char* aside;   // the previous photo kept aside (nullptr: none)
    const char* expected;
  } cases[] = {
      {"new photo over an old one, workbook saved", true, true, true, "new", "old", "new"},
      {"new photo over an old one, workbook not saved", true, true, false, "new", "old", "old"},
      {"old photo copied aside, new one not in place", true, true, false, "old", "old", "old"},
      {"old photo not yet copied aside", true, true, false, "old", nullptr, "old"},
      {"first photo of the day in place, workbook not saved", true, false, false, "new", nullptr, nullptr},
      {"first photo of the day in place, workbook saved", true, false, true, "new", nullptr, "new"},
      {"cleared photo, workbook saved", false, true, true, "old", nullptr, nullptr},
      {"cleared photo, workbook not saved", false, true, false, "old", nullptr, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write(QStringLiteral("Bk_Kumipo.xls"), kOldBook);
    QFile::remove(paths.pictureDir + "20100128.bmp");
    leaveIntent({QStringLiteral("20100128.bmp"), c.write, c.had});
    if (c.target) folder.write(QStringLiteral("Picture/20100128.bmp"), c.target);
    if (c.aside) folder.write(QStringLiteral("Picture/.20100128.bmp.previous"), c.aside);
    if (c.bookReplaced) folder.write(QStringLiteral("Bk_Kumipo.xls"), kNewBook);

    const Recovery r = recoverInterruptedSave(paths);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.hadIntent);
    EXPECT_EQ(r.completed, c.bookReplaced);
    EXPECT_EQ(hasPhoto(), c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(photo(), QByteArray(c.expected));
    }
    EXPECT_FALSE(QFile::exists(paths.pictureDir + ".20100128.bmp.previous"));
    EXPECT_FALSE(QFile::exists(intentFilePath(paths.xlsPath)));
    EXPECT_EQ(readFile(paths.xlsPath), c.bookReplaced ? kNewBook : kOldBook) << "the workbook is never touched";
  }
}

TEST_F(RecoveryTest, AnIntentNamingTheWorkbookByItsMd5IsStillSettled) {
  // As earlier versions of the program wrote it.
  const QByteArray intent = "Kumipo save intent 1\nworkbook " +
                            QCryptographicHash::hash(kOldBook, QCryptographicHash::Md5).toHex() +
                            "\nphoto write 1 20100128.bmp\n";
  for (const bool bookReplaced : {false, true}) {
    SCOPED_TRACE(bookReplaced ? "workbook saved" : "workbook not saved");
    folder.write(QStringLiteral("Bk_Kumipo.xls"), bookReplaced ? kNewBook : kOldBook);
    folder.write(QFileInfo(intentFilePath(paths.xlsPath)).fileName(), intent);
    folder.write(QStringLiteral("Picture/20100128.bmp"), "new");
    folder.write(QStringLiteral("Picture/.20100128.bmp.previous"), "old");

    const Recovery r = recoverInterruptedSave(paths);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.completed, bookReplaced);
    EXPECT_EQ(photo(), bookReplaced ? "new" : "old");
  }
}

TEST_F(RecoveryTest, LeftoversOfFileWritesGoAndEverythingElseStays) {
  const QStringList leftovers{"Bk_Kumipo.xls.AbC123", "Kumipo.ini.q1W2e3", "Picture/20100128.bmp.XyZ789",
                              "BoxingGame/data.txt.a1B2c3", "Backup/Bk_Kumipo_20100128_090507.xls.Qw12Er"};
  const QStringList kept{"notes.txt",
                         "Kumipo.ini.bak",
                         "Kumipo.ini.backup",  // a person's own copies look like leftovers but are not
                         "Kumipo.ini.Backup",
                         "Bk_Kumipo.xls.BACKUP",
                         "Picture/20100127.bmp",
                         "Picture/holiday.bmp.AbC123",
                         "Backup/Bk_Kumipo_20100128_090507.xls",
                         "BoxingGame/data.txt"};
  QDir().mkpath(folder.file(QStringLiteral("Backup")));
  for (const QString& f : leftovers + kept) folder.write(f, "x");
  // A photo kept aside with no save left to decide: the one in place stays,
  // and where none is, the kept one comes back.
  folder.write(QStringLiteral("Picture/.20100127.bmp.previous"), "older");
  folder.write(QStringLiteral("Picture/.20100126.bmp.previous"), "only copy");

  const Recovery r = recoverInterruptedSave(paths);
  EXPECT_FALSE(r.hadIntent);
  EXPECT_TRUE(r.error.isEmpty());
  for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(folder.file(f))) << f.toStdString();
  for (const QString& f : kept) EXPECT_TRUE(QFile::exists(folder.file(f))) << f.toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("Picture/20100127.bmp")), "x");
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Picture/.20100127.bmp.previous"))));
  EXPECT_EQ(folder.read(QStringLiteral("Picture/20100126.bmp")), "only copy");
}

TEST_F(RecoveryTest, AnIntentThatCannotBeSettledIsReportedAndNothingIsChanged) {
  const QString intentName = QFileInfo(intentFilePath(paths.xlsPath)).fileName();
  const struct {
    const char* what;
    QByteArray intent;
    bool removeBook;
  } cases[] = {
      {"garbled", "Kumipo save intent 1\nphoto write 1 ../Kumipo.ini\n", false},
      {"cut short", "Kumipo save intent 1\nworkbook ", false},
      {"workbook gone", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write(QStringLiteral("Bk_Kumipo.xls"), kOldBook);
    if (c.intent.isEmpty()) {
      leaveIntent({QStringLiteral("20100128.bmp"), true, true});
    } else {
      folder.write(intentName, c.intent);
    }
    const QByteArray intent = folder.read(intentName);
    folder.write(QStringLiteral("Picture/20100128.bmp"), "new");
    folder.write(QStringLiteral("Picture/.20100128.bmp.previous"), "old");
    folder.write(QStringLiteral("Bk_Kumipo.xls.AbC123"), "temp");
    if (c.removeBook) QFile::remove(paths.xlsPath);

    const Recovery r = recoverInterruptedSave(paths);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("前回中断された保存を完了できませんでした。\r\n")))
        << r.error.toStdString();
    EXPECT_EQ(folder.read(intentName), intent);
    EXPECT_EQ(photo(), "new");
    EXPECT_EQ(folder.read(QStringLiteral("Picture/.20100128.bmp.previous")), "old");
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Bk_Kumipo.xls.AbC123"))));
  }
}

}  // namespace
}  // namespace kumipo::store
