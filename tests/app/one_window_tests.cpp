// One window per program folder, and the folder lock that every writer holds:
// the built program runs beside this test as the other process.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <chrono>

#include "app/single_instance.h"
#include "core/date_text.h"
#include "service/diary_service.h"
#include "service/folder_lock.h"
#include "store/save_intent.h"
#include "store/xls/workbook.h"
#include "test_support.h"

namespace {

using namespace kumipo;
using namespace std::chrono_literals;

QByteArray oneDayDiary() {
  xls::Workbook book;
  xls::Sheet sheet;
  sheet.name = QStringLiteral("St_Kumipo");
  sheet.setCell(0, 0, xls::Value::date(*parseDateText(QStringLiteral("2024/01/01"))));
  sheet.setCell(0, 1, xls::Value::num(70));
  book.sheets.push_back(sheet);
  return xls::writeWorkbookBytes(book);
}

class OneWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KUMIPO_PROGRAM), folder.file("Kumipo")));
    folder.write("Kumipo.ini", "[Graph]\r\nStartD=2024/01/01\r\n");
    folder.write("Bk_Kumipo.xls", oneDayDiary());
    folder.write("weights.csv", "日付,体重\r\n2024/01/02,69.5\r\n");
  }

  // Starts the program of the folder on the offscreen platform.
  void start(QProcess& p, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(folder.file("Kumipo"), args);
    ASSERT_TRUE(p.waitForStarted());
  }
  // Waits for the process to end, serving this process's events meanwhile;
  // its exit status, or -1.
  static int finish(QProcess& p) {
    const QDeadlineTimer deadline(60s);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      p.waitForFinished(20);
    }
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  QStringList importArgs() const {
    return {QStringLiteral("--import-csv"), folder.file("weights.csv"), QStringLiteral("--on-conflict"),
            QStringLiteral("replace")};
  }

  kumipo::testing::TempProgramFolder folder;
};

TEST_F(OneWindow, ASecondStartRaisesTheFirstWindowAndEndsWithZero) {
  {
    app::SingleInstance first(folder.path());
    ASSERT_EQ(first.claim(), app::SingleInstance::Claim::First);
    QSignalSpy raised(&first, &app::SingleInstance::raiseRequested);
    QProcess second;
    start(second, {});
    EXPECT_EQ(finish(second), 0);
    EXPECT_EQ(raised.count(), 1);

    // Another folder is another diary: its window runs beside this one.
    kumipo::testing::TempProgramFolder other;
    app::SingleInstance beside(other.path());
    EXPECT_EQ(beside.claim(), app::SingleInstance::Claim::First);
  }
  // The folder is free once its window has ended, and also after a window
  // that crashed (its lock file names a process that is gone).
  {
    app::SingleInstance later(folder.path());
    EXPECT_EQ(later.claim(), app::SingleInstance::Claim::First);
  }
  folder.write(".Kumipo.window.lock", "2147483646\nKumipo\n\n");
  app::SingleInstance afterCrash(folder.path());
  EXPECT_EQ(afterCrash.claim(), app::SingleInstance::Claim::First);
}

TEST_F(OneWindow, AWriterWaitsForTheFolderLockThenRefuses) {
  service::FolderLock save(folder.path());
  ASSERT_TRUE(save.acquire(0ms));
  const QByteArray before = folder.read("Bk_Kumipo.xls");

  // Held all the time: the command line gives up with the reason, and
  // nothing changed.
  QProcess refused;
  start(refused, importArgs());
  EXPECT_FALSE(refused.waitForFinished(1000));  // waiting for the lock
  EXPECT_EQ(finish(refused), 2);
  const QString said = QString::fromUtf8(refused.readAllStandardError());
  EXPECT_TRUE(said.contains(service::folderBusyMessage().split(QStringLiteral("\r\n")).front())) << said.toStdString();
  EXPECT_EQ(folder.read("Bk_Kumipo.xls"), before);

  // Released while it waits: the import goes ahead.
  QProcess waited;
  start(waited, importArgs());
  EXPECT_FALSE(waited.waitForFinished(1000));
  save.release();
  EXPECT_EQ(finish(waited), 0) << waited.readAllStandardError().toStdString();
  EXPECT_NE(folder.read("Bk_Kumipo.xls"), before);
}

// A process killed while it wrote its lock file leaves a file that names no
// process: it would hold the folder for ever. Once it is a moment old, the
// next writer takes the folder; a fresh one (still being written) is waited for.
TEST_F(OneWindow, ALockFileCutShortByAKillDoesNotHoldTheFolder) {
  for (const char* name : {".Kumipo.lock", ".Kumipo.window.lock"}) {
    SCOPED_TRACE(name);
    const QString path = folder.file(QString::fromLatin1(name));
    folder.write(name, "");
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    cut.close();
  }
  service::FolderLock save(folder.path());
  EXPECT_TRUE(save.acquire(0ms));
  save.release();
  app::SingleInstance window(folder.path());
  EXPECT_EQ(window.claim(), app::SingleInstance::Claim::First);

  folder.write(".Kumipo.lock", "");
  service::FolderLock fresh(folder.path());
  EXPECT_FALSE(fresh.acquire(0ms));
}

TEST_F(OneWindow, StartUpSettlesACutShortSaveOnlyWhileHoldingTheLock) {
  // A garbled intent: settling it fails, which start-up reports.
  const QString intent = store::intentFilePath(folder.file("Bk_Kumipo.xls"));
  QFile::remove(folder.file("Kumipo"));
  folder.write(QFileInfo(intent).fileName(), "Kumipo save intent 1\nphoto\n");
  {
    // Another process is in the middle of its save: its intent is left to it.
    service::FolderLock other(folder.path());
    ASSERT_TRUE(other.acquire(0ms));
    service::DiaryService service;
    const service::Startup started = service.start(platform::Paths::fromFolder(folder.path()));
    EXPECT_TRUE(started.recovery.isOk());
    EXPECT_TRUE(QFile::exists(intent));
    EXPECT_TRUE(started.load.isOk());
  }
  service::DiaryService service;
  const service::Startup started = service.start(platform::Paths::fromFolder(folder.path()));
  EXPECT_EQ(started.recovery.kind, service::Outcome::Kind::Failed);
  EXPECT_FALSE(started.recovery.message.isEmpty());
}

}  // namespace
