/*
 * Checks how failures are contained: runGuarded turns a thrown error into a dialog and a false
 * result, stopProgram also blocks later guarded work, and writeFileAtomic keeps the old content
 * when interrupted. The exit request and the fault hook outlive a single call, so the tests reset
 * them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "platform/error_boundary.h"
#include "platform/file_ops.h"
#include "test_doubles.h"

using namespace kumipo;
using namespace kumipo::platform;

// Each test gets a fresh dialog recorder. The exit request would otherwise carry over and make the
// next test's runGuarded skip its work.
class Boundary : public ::testing::Test {
 protected:
  void TearDown() override { resetExitRequest(); }
  ScriptedDialogs dialogs;
};

TEST_F(Boundary, FailureShowsItsOwnTextAndTheProgramGoesOn) {
  bool after = false;
  EXPECT_FALSE(runGuarded([] { throw ConversionError(QStringLiteral("'abc' は正しい数値ではありません。")); }));
  EXPECT_TRUE(runGuarded([&] { after = true; }));
  EXPECT_TRUE(after);
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("'abc' は正しい数値ではありません。")});
  EXPECT_FALSE(exitRequested());
}

TEST_F(Boundary, FatalStopShowsOneMessageAndRunsNothingMore) {
  bool reached = false, later = false;
  runGuarded([&] {
    // Does not return: control leaves the lambda here, so the next line must not run.
    stopProgram(QStringLiteral("Not Found \"Kumipo.ini\""), 2);
    reached = true;
  });
  runGuarded([&] { later = true; });
  EXPECT_FALSE(reached);
  EXPECT_FALSE(later);
  EXPECT_TRUE(exitRequested());
  EXPECT_EQ(exitCode(), 2);
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Not Found \"Kumipo.ini\"\r\nforced termination")});
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST(AtomicWrite, InterruptedWriteLeavesTheTargetWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  writeFileAtomic(path, "old");
  for (const char* step : {"temp-written", "before-rename"}) {
    SCOPED_TRACE(step);
    // Static, so the hook can read it without a capture.
    static const char* failAt;
    failAt = step;
    setFaultHook([](const char* s) {
      if (std::string(s) == failAt) throw KumipoError(QStringLiteral("injected"));
    });
    EXPECT_THROW(writeFileAtomic(path, "new"), KumipoError);
    // Must be cleared before the final write below, which would otherwise fail at "before-rename".
    setFaultHook(nullptr);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});  // no temporary left behind
  }
  writeFileAtomic(path, "new");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "new");
}

TEST(AtomicWrite, MissingFolderFailsWithAClearMessage) {
  QTemporaryDir dir;
  try {
    writeFileAtomic(dir.filePath("no/such/folder/a.txt"), "x");
    // Reached if nothing was thrown.
    FAIL();
  } catch (const KumipoError& e) {
    EXPECT_TRUE(e.message().contains("a.txt"));
  }
}
