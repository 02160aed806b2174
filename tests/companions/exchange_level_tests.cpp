#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "companions/exchange_level.h"

using namespace kumipo::companions;

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(LevelFile, OnlyALevelZeroToTenCounts) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    int level;
    bool ok;
  } cases[] = {
      {"as the diary writes it", "7\r\n", 7, true},
      {"two digits", "10\r\n", 10, true},
      {"zero", "0\r\n", 0, true},
      {"no line end", "4", 4, true},
      {"bare LF", "6\n", 6, true},
      {"empty", "", 0, false},
      {"only the line end", "\r\n", 0, false},
      {"above ten", "11\r\n", 0, false},
      {"far above ten", "99999999999999\r\n", 0, false},
      {"signed", "-1\r\n", 0, false},
      {"letters", "abc\r\n", 0, false},
      {"leading space", " 7\r\n", 0, false},
      {"second line", "7\r\n8\r\n", 0, false},
      {"large file", QByteArray(1 << 20, '5'), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    writeFile(path, c.bytes);
    const LevelReading r = readLevelFile(path);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.ok, c.ok);
  }
  const LevelReading missing = readLevelFile(dir.filePath(QStringLiteral("Beforedata.txt")));
  EXPECT_EQ(missing.level, 0);
  EXPECT_FALSE(missing.ok);
}

namespace {
// Runs a copy of a companion program from a folder of its own, started from
// another working directory, and returns what it reports after its first frame.
QString firstFrameReport(const QString& program, const QString& folder, const QString& workingDir) {
  const QString copy = folder + QFileInfo(program).fileName();
  if (!QFile::copy(program, copy)) return QStringLiteral("copy failed");
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KUMIPO_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(workingDir);
  process.start(copy, {});
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return QStringLiteral("did not finish");
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
}  // namespace

TEST(LevelFile, ProgramsReadTheFilesBesideThemselvesNotInTheWorkingDirectory) {
  QTemporaryDir programDir;
  QTemporaryDir elsewhere;
  const QString folder = programDir.path() + QLatin1Char('/');
  writeFile(folder + "Beforedata.txt", "3\r\n");
  writeFile(folder + "data.txt", "5\r\n");
  writeFile(elsewhere.filePath("Beforedata.txt"), "9\r\n");
  writeFile(elsewhere.filePath("data.txt"), "9\r\n");

  EXPECT_EQ(firstFrameReport(QStringLiteral(KUMIPO_BODYSHAPE), folder, elsewhere.path()),
            QStringLiteral("first-frame 3 5 read"));
  EXPECT_EQ(firstFrameReport(QStringLiteral(KUMIPO_BOXING), folder, elsewhere.path()),
            QStringLiteral("first-frame 5 read"));

  QTemporaryDir bare;  // no level files beside this copy
  EXPECT_EQ(firstFrameReport(QStringLiteral(KUMIPO_BODYSHAPE), bare.path() + QLatin1Char('/'), elsewhere.path()),
            QStringLiteral("first-frame 0 0 unread"));
}
