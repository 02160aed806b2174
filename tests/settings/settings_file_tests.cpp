#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "core/errors.h"
#include "model/main_state.h"
#include "platform/file_ops.h"
#include "settings/settings_file.h"
#include "test_support.h"

using kumipo::KumipoError;
using kumipo::MainState;
using kumipo::settings::GetIni;
using kumipo::settings::WriteIni_Establish;
using kumipo::settings::WriteIni_Graph;
using kumipo::testing::TempProgramFolder;

namespace {

const QByteArray kGraphSection =
    "[Graph]\r\n"
    "WUpper=80\r\n"
    "WDown=55.5\r\n"
    "FUpper=35\r\n"
    "FDown=15\r\n"
    "GraphVis=2\r\n"
    "StartD=2024/01/01\r\n"
    "EndD=2024/03/31\r\n"
    "LineClW=255\r\n"
    "LineClF=16711680\r\n"
    "BckGrnd=3\r\n"
    "KumipoVis=1\r\n";
const QByteArray kEstablishSection =
    "[Establish]\r\n"
    "DStartD=2024/01/05\r\n"
    "DStartW=72.5\r\n"
    "DStartF=28\r\n"
    "GoalW=65\r\n"
    "GoalF=22.25\r\n"
    "FloatW=0\r\n"
    "FloatF=1\r\n";

// Every settings field of the state, for whole-state comparisons.
QStringList settingsOf(const MainState& s) {
  return {s.WUpper,
          s.WDown,
          s.FUpper,
          s.FDown,
          QString::number(s.GraphVis),
          s.StartD,
          s.EndD,
          QString::number(s.LineClW),
          QString::number(s.LineClF),
          QString::number(s.BckGrnd),
          QString::number(s.KumipoVis),
          QString::number(s.TrendVis),
          QString::number(s.GoalVis),
          s.DStartD,
          s.DStartW,
          s.DStartF,
          s.GoalW,
          s.GoalF,
          QString::number(s.FloatW),
          QString::number(s.FloatF)};
}

TEST(GetIni, ReadsEveryKeyOfBothSections) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini", kGraphSection + "\r\n" + kEstablishSection);
  MainState s;
  GetIni(s, dir.file("Kumipo.ini"));
  EXPECT_EQ(settingsOf(s), (QStringList{"80",   "55.5",     "35", "15",    "2", "2024/01/01", "2024/03/31",
                                        "255",  "16711680", "3",  "1",     "1", "1",          "2024/01/05",
                                        "72.5", "28",       "65", "22.25", "0", "1"}));
}

TEST(GetIni, MissingAndUnreadableValuesTakeTheDefaults) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini",
            "[graph]\r\nwupper=70\r\nGRAPHVIS=abc\r\nLineClW=0xFF\r\nLineClF=-16777201\r\nStartD=not a date\r\n");
  MainState s;
  s.DStartW = "stale";
  s.FloatF = 5;
  GetIni(s, dir.file("Kumipo.ini"));
  EXPECT_EQ(settingsOf(s), (QStringList{"70", "",  "",  "", "0", "not a date", "", "255", "-16777201", "0",
                                        "0",  "1", "1", "", "",  "",           "", "",    "0",         "0"}));
}

TEST(GetIni, AFileThatCannotBeReadRaisesItsOwnMessage) {
  TempProgramFolder dir;
  MainState s;
  try {
    GetIni(s, dir.file("Kumipo.ini"));
    FAIL() << "no failure raised";
  } catch (const KumipoError& e) {
    EXPECT_TRUE(e.message().contains(dir.file("Kumipo.ini")));
  }
}

TEST(WriteIni, EachSaveWritesItsSectionAndLeavesTheOtherByteForByte) {
  // The other section has odd but valid bytes that a rewrite would normalise.
  const QByteArray graph = "[Graph]\nwupper = 80\nGraphVis=0x2\n; note\n\n";
  const QByteArray establish = "[Establish]\ngoalw=65\n\n";
  MainState s;
  s.WUpper = "90";
  s.WDown = "50";
  s.FUpper = "40";
  s.FDown = "10";
  s.GraphVis = 1;
  s.StartD = "2024/02/01";
  s.EndD = "2024/02/29";
  s.LineClW = -16777201;
  s.LineClF = 255;
  s.BckGrnd = 15;
  s.KumipoVis = 1;
  s.TrendVis = 0;
  s.DStartD = "2024/02/03";
  s.DStartW = "80.25";
  s.DStartF = "30";
  s.GoalW = "";
  s.GoalF = "25";
  s.FloatW = 1;
  s.FloatF = 0;

  {
    SCOPED_TRACE("graph save");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", graph + establish);
    WriteIni_Graph(s, dir.file("Kumipo.ini"));
    EXPECT_EQ(
        dir.read("Kumipo.ini"),
        "[Graph]\nwupper =90\r\nGraphVis=1\r\nWDown=50\r\nFUpper=40\r\nFDown=10\r\nStartD=2024/02/01\r\n"
        "EndD=2024/02/"
        "29\r\nLineClW=-16777201\r\nLineClF=255\r\nBckGrnd=15\r\nKumipoVis=1\r\nTrendVis=0\r\nGoalVis=1\r\n; note\n\n" +
            establish);
  }
  {
    SCOPED_TRACE("diet-plan save");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", graph + establish);
    WriteIni_Establish(s, dir.file("Kumipo.ini"));
    EXPECT_EQ(dir.read("Kumipo.ini"), graph +
                                          "[Establish]\ngoalw=\r\nDStartD=2024/02/03\r\nDStartW=80.25\r\n"
                                          "DStartF=30\r\nGoalF=25\r\nFloatW=1\r\nFloatF=0\r\n\n");
  }
  {
    SCOPED_TRACE("both saves into an empty file, then read back");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", "");
    WriteIni_Graph(s, dir.file("Kumipo.ini"));
    WriteIni_Establish(s, dir.file("Kumipo.ini"));
    MainState back;
    GetIni(back, dir.file("Kumipo.ini"));
    EXPECT_EQ(settingsOf(back), settingsOf(s));
  }
}

TEST(WriteIni, TrendAndGoalKeysFollowTheElevenGraphKeysWhichStayByteForByte) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini", kGraphSection + kEstablishSection);
  MainState s;
  GetIni(s, dir.file("Kumipo.ini"));
  s.TrendVis = 0;
  WriteIni_Graph(s, dir.file("Kumipo.ini"));
  EXPECT_EQ(dir.read("Kumipo.ini"), kGraphSection + "TrendVis=0\r\nGoalVis=1\r\n" + kEstablishSection);

  MainState back;
  GetIni(back, dir.file("Kumipo.ini"));
  EXPECT_EQ(back.TrendVis, 0);
  EXPECT_EQ(back.GoalVis, 1);
}

void failMidWrite(const char* step) {
  if (QByteArray(step) == "temp-written") throw KumipoError(QStringLiteral("disk full"));
}

TEST(WriteIni, FailuresGiveTheirReasonAndLeaveTheFileAsItWas) {
  MainState s;
  s.WUpper = "99";
  s.GoalW = "1";
  const QByteArray before = kGraphSection + kEstablishSection;
  {
    SCOPED_TRACE("failure in the middle of the replacement");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    kumipo::platform::setFaultHook(&failMidWrite);
    EXPECT_EQ(WriteIni_Graph(s, dir.file("Kumipo.ini")), QStringLiteral("disk full"));
    EXPECT_EQ(WriteIni_Establish(s, dir.file("Kumipo.ini")), QStringLiteral("disk full"));
    kumipo::platform::setFaultHook(nullptr);
    EXPECT_EQ(dir.read("Kumipo.ini"), before);
  }
  {
    SCOPED_TRACE("missing file or folder: nothing is created");
    TempProgramFolder dir;
    for (const QString& path : {dir.file("Kumipo.ini"), dir.file("gone/Kumipo.ini")}) {
      EXPECT_TRUE(WriteIni_Graph(s, path).has_value());
      EXPECT_TRUE(WriteIni_Establish(s, path).has_value());
      EXPECT_FALSE(QFile::exists(path));
    }
  }
  if (geteuid() != 0) {
    SCOPED_TRACE("read-only file");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    QFile::setPermissions(dir.file("Kumipo.ini"), QFile::ReadOwner);
    EXPECT_TRUE(WriteIni_Graph(s, dir.file("Kumipo.ini")).has_value());
    EXPECT_EQ(dir.read("Kumipo.ini"), before);
  }
  {
    SCOPED_TRACE("a save that works has no reason");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    EXPECT_FALSE(WriteIni_Graph(s, dir.file("Kumipo.ini")).has_value());
    EXPECT_FALSE(WriteIni_Establish(s, dir.file("Kumipo.ini")).has_value());
  }
}

}  // namespace
