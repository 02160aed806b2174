// Backups of the workbook: made by every replacement of the file, named by
// the clock, rotated, and never a reason for a save to fail.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "core/date_text.h"
#include "store/backups.h"
#include "store/workbook_file.h"
#include "store_test_support.h"
#include "test_doubles.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;

// A date-time serial at h:m:s.
double at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return day(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

QStringList backupNames(const QString& workbook) {
  QStringList names;
  for (const BackupFile& b : listBackups(workbook)) names << QFileInfo(b.path).fileName();
  return names;
}

class BackupTest : public ::testing::Test {
 protected:
  QString book() const { return folder.file(QStringLiteral("Bk_Kumipo.xls")); }
  TempProgramFolder folder;
  platform::FixedClock clock{at(2010, 1, 28, 9, 5, 7)};
};

TEST_F(BackupTest, EachReplacementKeepsThePreviousFileUnderTheClocksTimeEvenWithinOneSecond) {
  writeDiary(book(), consecutiveDays(2));
  const QByteArray first = readFile(book());
  writeDiary(folder.file(QStringLiteral("next.xls")), consecutiveDays(3));
  const QByteArray second = readFile(folder.file(QStringLiteral("next.xls")));

  const WorkbookReplaced r1 = replaceWorkbookFile(book(), second, false);
  EXPECT_TRUE(r1.backupProblem.isEmpty());
  EXPECT_EQ(r1.written, fileSignature(book(), second));
  const WorkbookReplaced r2 = replaceWorkbookFile(book(), first, false);  // the same second
  EXPECT_TRUE(r2.backupProblem.isEmpty());

  const QString dir = backupFolder(book());
  EXPECT_EQ(backupNames(book()), (QStringList{"Bk_Kumipo_20100128_090507_2.xls", "Bk_Kumipo_20100128_090507.xls"}));
  // The replacement by a rename leaves the backup as the file was, though it
  // may share the old file's storage.
  EXPECT_EQ(readFile(dir + "Bk_Kumipo_20100128_090507.xls"), first);
  EXPECT_EQ(readFile(dir + "Bk_Kumipo_20100128_090507_2.xls"), second);
  EXPECT_EQ(readFile(book()), first);
}

TEST_F(BackupTest, ACopyServesWhereNoHardLinkCanBeMade) {
  // Backup/ on another file system: a hard link cannot cross to it.
  QTemporaryDir other(QStringLiteral("/dev/shm/kumipo-backup-XXXXXX"));
  struct stat a {
  }, b{};
  if (!other.isValid() || ::stat(folder.path().toLocal8Bit().constData(), &a) != 0 ||
      ::stat(other.path().toLocal8Bit().constData(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system to put the backup folder on";
  }
  ASSERT_TRUE(QFile::link(other.path(), folder.file(QStringLiteral("Backup"))));
  writeDiary(book(), consecutiveDays(2));
  const QByteArray before = readFile(book());
  EXPECT_TRUE(replaceWorkbookFile(book(), QByteArray("new"), false).backupProblem.isEmpty());
  EXPECT_EQ(readFile(other.filePath(QStringLiteral("Bk_Kumipo_20100128_090507.xls"))), before);
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

TEST_F(BackupTest, RotationKeepsTheTenNewestAndTheNewestOfEachOfTheLastThirtyDays) {
  QDir().mkpath(backupFolder(book()));
  auto touch = [&](const QString& name) {
    QFile f(backupFolder(book()) + name);
    f.open(QIODevice::WriteOnly);
  };
  const double now = at(2010, 3, 31, 12, 0, 0);
  std::set<QString> expected;
  // Twelve backups today: the ten newest stay, and 00:11 is also today's newest.
  for (int i = 0; i < 12; ++i) {
    const QString name = backupFileName(book(), at(2010, 3, 31, 0, i, 0));
    touch(name);
    if (i >= 2) expected.insert(name);
  }
  // Three a day on days 1..40 ago: only the newest of days 1..29 ago stays.
  for (int ago = 1; ago <= 40; ++ago) {
    for (int h : {8, 13, 20}) {
      const QString name = backupFileName(book(), day(2010, 3, 31) - ago + h / 24.0);
      touch(name);
      if (h == 20 && ago <= kKeptBackupDays - 1) expected.insert(name);
    }
  }
  // Other names are never touched, however close to the pattern.
  const QStringList others{"Bk_Kumipo_20100101_000000.xls.txt", "notes.txt", "Bk_Kumipo_2010010_000000.xls",
                           "Other_20100101_000000.xls", "Bk_Kumipo_20100101_000000_1.xls"};
  for (const QString& o : others) {
    touch(o);
    expected.insert(o);
  }
  rotateBackups(book(), now);
  const QStringList left = QDir(backupFolder(book())).entryList(QDir::Files);
  EXPECT_EQ(std::set<QString>(left.begin(), left.end()), expected);
}

TEST(BackupNames, ReadBackOnlyTheirOwnPattern) {
  const QString book = QStringLiteral("/x/Bk_Kumipo.xls");
  EXPECT_EQ(backupFileName(book, at(2009, 12, 31, 23, 59, 59)), "Bk_Kumipo_20091231_235959.xls");
  EXPECT_EQ(backupFileName(book, at(2009, 12, 31, 12, 0, 0), 3), "Bk_Kumipo_20091231_120000_3.xls");
  const auto s = parseBackupFileName(book, "Bk_Kumipo_20091231_235959_3.xls");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->stamp, 20091231235959);
  EXPECT_EQ(s->seq, 3);
  EXPECT_DOUBLE_EQ(s->when, at(2009, 12, 31, 23, 59, 59));
  for (const char* bad :
       {"Bk_Kumipo_20091331_000000.xls", "Bk_Kumipo_20091231_240000.xls", "Bk_Kumipo_20091231_000000.XLS",
        "Bk_Kumipo_20091231_000000_0.xls", "xBk_Kumipo_20091231_000000.xls"}) {
    EXPECT_FALSE(parseBackupFileName(book, bad)) << bad;
  }
}

}  // namespace
}  // namespace kumipo::store
