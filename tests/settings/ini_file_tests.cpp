#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "settings/ini_file.h"
#include "test_support.h"

using kumipo::KumipoError;
using kumipo::settings::IniFile;
using kumipo::testing::TempProgramFolder;

namespace {

struct ReadCase {
  const char* name;
  QByteArray file;
  const char* section;
  const char* key;
  QString expected;  // "<def>" when the default must come back
};

TEST(IniFileRead, FindsTheFirstMatchingKeyOfTheFirstMatchingSection) {
  const QByteArray file =
      "top=before any section\r\n"
      "[graph]\r\n"
      "wupper=65\r\n"
      "  WDown  =  50.5  \r\n"
      "; FUpper=commented out\r\n"
      "FUpper=40\r\n"
      "FUpper=41\r\n"
      "no equals sign\r\n"
      "=no key\r\n"
      "[Broken\r\n"
      "StartD=2024/01/02\r\n"
      "[ Establish ]\r\n"
      "GoalW=60=a\r\n"
      "[Graph]\r\n"
      "EndD=second section\r\n";
  const ReadCase cases[] = {
      {"section and key in another case", file, "Graph", "WUpper", "65"},
      {"blanks around key and value", file, "Graph", "WDown", "50.5"},
      {"comment skipped, first duplicate wins", file, "GRAPH", "fupper", "40"},
      {"'[' line without ']' stays in its section", file, "Graph", "StartD", "2024/01/02"},
      {"blanks inside brackets, '=' inside the value", file, "establish", "GoalW", "60=a"},
      {"key of a later duplicate section is not seen", file, "Graph", "EndD", "<def>"},
      {"key before any section belongs to none", file, "", "top", "<def>"},
      {"line without '=' is no key", file, "Graph", "no equals sign", "<def>"},
      {"missing section", file, "Other", "WUpper", "<def>"},
      {"empty file", "", "Graph", "WUpper", "<def>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder dir;
    dir.write("Kumipo.ini", c.file);
    const IniFile ini(dir.file("Kumipo.ini"));
    EXPECT_EQ(ini.value(c.section, c.key).value_or(QStringLiteral("<def>")), c.expected);
  }
}

TEST(IniFileRead, IntegersFollowTheSettingsIntegerRules) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"12", 12},    {"-16777201", -16777201},
      {"0xFF", 255}, {"0XfF", 255},
      {"$10", 16},   {"abc", 0},
      {"12abc", 0},  {"1.5", 0},
      {"", 7},       {"   ", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TempProgramFolder dir;
    dir.write("Kumipo.ini", QByteArray("[Graph]\r\nLineClW=") + c.value + "\r\n");
    const IniFile ini(dir.file("Kumipo.ini"));
    EXPECT_EQ(ini.intValue("Graph", "LineClW", 7), c.expected);
  }
  TempProgramFolder dir;
  dir.write("Kumipo.ini", "[Graph]\r\n");
  EXPECT_EQ(IniFile(dir.file("Kumipo.ini")).intValue("Graph", "LineClW", 7), 7);
}

struct WriteCase {
  const char* name;
  QByteArray before;
  std::vector<std::pair<const char*, const char*>> writes;  // key, value in section Establish
  QByteArray after;
};

TEST(IniFileWrite, ChangesOnlyTheLinesItWrites) {
  const WriteCase cases[] = {
      {"existing key replaced in place, file spelling and other line ends kept",
       "[Graph]\nWUpper=65\n[establish]\ngoalw=60\nGoalF=20\n",
       {{"GoalW", "58.5"}},
       "[Graph]\nWUpper=65\n[establish]\ngoalw=58.5\r\nGoalF=20\n"},
      {"missing key after the section's last key, before blank lines and comments",
       "[Establish]\r\nGoalW=60\r\n\r\n; next\r\n[Graph]\r\nWUpper=65\r\n",
       {{"FloatW", "1"}, {"FloatF", "0"}},
       "[Establish]\r\nGoalW=60\r\nFloatW=1\r\nFloatF=0\r\n\r\n; next\r\n[Graph]\r\nWUpper=65\r\n"},
      {"missing key in a section without keys goes right after its header",
       "[Establish]\r\n\r\n[Graph]\r\n",
       {{"GoalW", "60"}},
       "[Establish]\r\nGoalW=60\r\n\r\n[Graph]\r\n"},
      {"missing section at the end of a file without a final line end",
       "[Graph]\r\nWUpper=65",
       {{"GoalW", "60"}, {"GoalF", ""}},
       "[Graph]\r\nWUpper=65\r\n[Establish]\r\nGoalW=60\r\nGoalF=\r\n"},
      {"last key without a line end gets one before the new key",
       "[Establish]\r\nGoalW=60",
       {{"GoalF", "20"}},
       "[Establish]\r\nGoalW=60\r\nGoalF=20\r\n"},
      {"only the first of duplicate keys and sections is written",
       "[Establish]\r\nGoalW=1\r\nGoalW=2\r\n[ESTABLISH]\r\nGoalW=3\r\n",
       {{"goalW", "9"}},
       "[Establish]\r\nGoalW=9\r\nGoalW=2\r\n[ESTABLISH]\r\nGoalW=3\r\n"},
      {"a line break in a value cannot forge another key",
       "[Establish]\r\nGoalW=60\r\n",
       {{"GoalW", "1\r\nFloatW=1"}},
       "[Establish]\r\nGoalW=1  FloatW=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder dir;
    dir.write("Kumipo.ini", c.before);
    IniFile ini(dir.file("Kumipo.ini"));
    for (const auto& [key, value] : c.writes) ini.setValue("Establish", key, QString::fromUtf8(value));
    EXPECT_EQ(dir.read("Kumipo.ini"), c.before) << "nothing reaches the disk before save()";
    ini.save();
    EXPECT_EQ(dir.read("Kumipo.ini"), c.after);
    const IniFile again(dir.file("Kumipo.ini"));
    for (const auto& [key, value] : c.writes) {
      EXPECT_EQ(again.value("Establish", key).value_or("<def>"), ini.value("Establish", key).value_or("<def>")) << key;
    }
  }
}

TEST(IniFileWrite, IntegersRoundTripIncludingSystemColours) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini", "[Graph]\r\n");
  IniFile ini(dir.file("Kumipo.ini"));
  ini.setIntValue("Graph", "LineClW", -16777201);
  ini.setIntValue("Graph", "LineClF", 16711680);
  ini.save();
  EXPECT_EQ(dir.read("Kumipo.ini"), "[Graph]\r\nLineClW=-16777201\r\nLineClF=16711680\r\n");
  const IniFile again(dir.file("Kumipo.ini"));
  EXPECT_EQ(again.intValue("Graph", "LineClW", 0), -16777201);
  EXPECT_EQ(again.intValue("Graph", "LineClF", 0), 16711680);
}

TEST(IniFileText, JapaneseTextIsStoredAsCp932) {
  TempProgramFolder dir;
  // "[設定]" and "メモ=体重" in CP932.
  const QByteArray cp932 = "[\x90\xdd\x92\xe8]\r\n\x83\x81\x83\x82=\x91\xcc\x8f\x64\r\n";
  dir.write("Kumipo.ini", cp932);
  IniFile ini(dir.file("Kumipo.ini"));
  EXPECT_EQ(ini.value(QStringLiteral("設定"), QStringLiteral("メモ")).value_or(QString()), QStringLiteral("体重"));

  ini.setValue(QStringLiteral("設定"), QStringLiteral("メモ"), QStringLiteral("ｶﾅ～①"));
  ini.setValue(QStringLiteral("設定"), QStringLiteral("絵"), QStringLiteral("a😀b"));
  EXPECT_EQ(ini.value(QStringLiteral("設定"), QStringLiteral("絵")).value_or(QString()), QStringLiteral("a?b"))
      << "the file's object reads what the file will hold";
  ini.save();
  EXPECT_EQ(dir.read("Kumipo.ini"),
            "[\x90\xdd\x92\xe8]\r\n\x83\x81\x83\x82=\xb6\xc5\x81\x60\x87\x40\r\n"
            "\x8a\x47=a?b\r\n");
  const IniFile again(dir.file("Kumipo.ini"));
  EXPECT_EQ(again.value(QStringLiteral("設定"), QStringLiteral("メモ")).value_or(QString()), QStringLiteral("ｶﾅ～①"));
  EXPECT_EQ(again.value(QStringLiteral("設定"), QStringLiteral("絵")).value_or(QString()), QStringLiteral("a?b"))
      << "a character CP932 cannot hold is written as '?'";
}

TEST(IniFileText, BytesThatAreNotCp932SurviveAReadWriteRoundTrip) {
  TempProgramFolder dir;
  // 0xFF is never valid; 0x82 at the end of a line is a cut-off pair; 0xED40
  // is a character CP932 also holds as 0xFA5C, which is what encoding it gives.
  const QByteArray broken = "[Graph]\r\nStartD=a\xff\x82\r\nEndD=\xed\x40\r\n";
  dir.write("Kumipo.ini", broken);
  IniFile ini(dir.file("Kumipo.ini"));
  const QString startD = ini.value("Graph", "StartD").value_or(QString());
  EXPECT_EQ(startD.size(), 3);
  EXPECT_EQ(startD[0], u'a');
  EXPECT_EQ(ini.value("Graph", "EndD").value_or(QString()), QStringLiteral("纊"));
  // Unchanged values keep their bytes; a changed one carries the odd bytes along.
  ini.setValue("Graph", "StartD", startD);
  ini.setValue("Graph", "EndD", QStringLiteral("纊"));
  ini.setValue("Graph", "WUpper", startD + "!");
  ini.save();
  EXPECT_EQ(dir.read("Kumipo.ini"), "[Graph]\r\nStartD=a\xff\x82\r\nEndD=\xed\x40\r\nWUpper=a\xff\x82!\r\n");
  EXPECT_EQ(IniFile(dir.file("Kumipo.ini")).value("Graph", "WUpper").value_or(QString()), startD + "!");
}

TEST(IniFileText, OddFilesAreReadAndWrittenWithoutHarm) {
  const QByteArray longValue(1 << 20, 'x');
  const struct {
    const char* name;
    QByteArray file;
    QString wupper;  // what WUpper reads
  } cases[] = {
      {"NUL byte inside a value", QByteArray("[Graph]\r\nWUpper=6") + '\0' + "5\r\nWDown=1\r\n",
       QStringLiteral("6") + QChar(u'\0') + QStringLiteral("5")},
      {"UTF-8 byte-order mark: read as UTF-8", "\xEF\xBB\xBF[Graph]\r\nWUpper=\xE4\xBD\x93\r\n", QStringLiteral("体")},
      {"LF line ends", "[Graph]\nWUpper=65\n", "65"},
      {"CR only", "\r\r\r", "<def>"},
      {"very long line", "[Graph]\r\nWUpper=" + longValue + "\r\n", QString::fromLatin1(longValue)},
      {"'[' lines without ']'", "[\r\n[Graph\r\nWUpper=1\r\n[[[\r\n", "<def>"},
      {"binary junk", QByteArray("\x00\xff\xfe[\x81]\x81=\x81\x00\n\n\r", 13), "<def>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder dir;
    dir.write("Kumipo.ini", c.file);
    IniFile ini(dir.file("Kumipo.ini"));
    EXPECT_EQ(ini.value("Graph", "WUpper").value_or("<def>"), c.wupper);
    ini.setValue("Graph", "FUpper", QStringLiteral("体"));
    ini.save();
    const QByteArray after = dir.read("Kumipo.ini");
    EXPECT_TRUE(after.startsWith(c.file.left(c.file.indexOf("FUpper")))) << "bytes before the write are kept";
    const IniFile again(dir.file("Kumipo.ini"));
    EXPECT_EQ(again.value("Graph", "FUpper").value_or(QString()), QStringLiteral("体"));
    EXPECT_EQ(again.value("Graph", "WUpper").value_or("<def>"), c.wupper);
  }
  TempProgramFolder dir;
  dir.write("Kumipo.ini", "\xEF\xBB\xBF[Graph]\r\n");
  IniFile ini(dir.file("Kumipo.ini"));
  ini.setValue("Graph", "FUpper", QStringLiteral("体"));
  ini.save();
  EXPECT_EQ(dir.read("Kumipo.ini"), "\xEF\xBB\xBF[Graph]\r\nFUpper=\xE4\xBD\x93\r\n") << "a UTF-8 file stays UTF-8";
}

TEST(IniFileFailure, ReadFailuresRaiseWithTheirCause) {
  TempProgramFolder dir;
  for (const QString& path : {dir.file("missing.ini"), dir.file("Picture")}) {
    SCOPED_TRACE(path.toStdString());
    try {
      IniFile ini(path);
      FAIL() << "no failure raised";
    } catch (const KumipoError& e) {
      EXPECT_TRUE(e.message().contains(path));
    }
  }
}

void failMidWrite(const char* step) {
  if (QByteArray(step) == "temp-written") throw KumipoError(QStringLiteral("disk full"));
}

TEST(IniFileFailure, AFailedUpdateLeavesTheFileAsItWas) {
  TempProgramFolder dir;
  const QByteArray before = "[Graph]\r\nWUpper=65\r\n";
  dir.write("Kumipo.ini", before);
  IniFile ini(dir.file("Kumipo.ini"));
  ini.setValue("Graph", "WUpper", "70");
  ini.setValue("Graph", "WDown", "40");

  kumipo::platform::setFaultHook(&failMidWrite);
  EXPECT_THROW(ini.save(), KumipoError);
  kumipo::platform::setFaultHook(nullptr);
  EXPECT_EQ(dir.read("Kumipo.ini"), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Kumipo.ini"}) << "no temporary file left";

  // The file's folder gone before the update.
  TempProgramFolder other;
  other.write("Picture/Kumipo.ini", before);
  IniFile gone(other.file("Picture/Kumipo.ini"));
  QDir(other.file("Picture")).removeRecursively();
  EXPECT_THROW(gone.save(), KumipoError);
  EXPECT_FALSE(QFileInfo::exists(other.file("Picture/Kumipo.ini")));
}

TEST(IniFileFailure, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempProgramFolder dir;
  const QByteArray before = "[Graph]\r\nWUpper=65\r\n";
  dir.write("Kumipo.ini", before);
  QFile::setPermissions(dir.file("Kumipo.ini"), QFile::ReadOwner);
  IniFile ini(dir.file("Kumipo.ini"));
  ini.setValue("Graph", "WUpper", "70");
  EXPECT_THROW(ini.save(), KumipoError);
  EXPECT_EQ(dir.read("Kumipo.ini"), before);
}

}  // namespace
