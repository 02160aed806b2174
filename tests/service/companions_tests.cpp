#include <gtest/gtest.h>

#include <QFile>

#include "core/date_text.h"
#include "core/errors.h"
#include "platform/shell.h"
#include "service/companions.h"
#include "test_doubles.h"
#include "test_support.h"

using namespace kumipo;
using namespace kumipo::service;

TEST(BodyShapeLevel, StepsOfATenthOfThePlannedChange) {
  struct Case {
    double start, goal, current;
    int level;
  } cases[] = {
      {80, 70, 75, 5},   {80, 70, 80, 1},    {80, 70, 80.5, 1},    {80, 70, 81, 0}, {80, 70, 79, 1},
      {80, 70, 78, 2},   {80, 70, 70, 10},   {80, 70, 65, 10},     {70, 70, 60, 1}, {70, 70, 90, 1},
      {30, 25, 27.5, 5}, {80, 70, 1e308, 0}, {80, 70, -1e308, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << "/" << c.goal << " at " << c.current);
    EXPECT_EQ(bodyShapeLevel(c.start, c.goal, c.current), c.level);
  }
}

namespace {
// A diary of three records: 2010/01/01 70kg 30%, 2010/01/05 no weight, 2010/01/10 68kg.
service::DiaryState diary() {
  service::DiaryState s;
  const double d1 = *parseDateText("2010/01/01");
  s.diary = kumipo::testing::diaryOfCells({{Cell::date(d1), Cell::number(70), Cell::number(30)},
                                           {Cell::date(d1 + 4)},
                                           {Cell::date(d1 + 9), Cell::number(68)}});
  s.dietPlan.startWeight = QStringLiteral("80");
  s.dietPlan.goalWeight = QStringLiteral("70");
  s.dietPlan.startFat = QStringLiteral("30");
  s.dietPlan.goalFat = QStringLiteral("25");
  return s;
}
}  // namespace

TEST(LastMeasuredValue, NewestNonZeroOnOrBeforeTheDayElseThePlan) {
  const service::DiaryState s = diary();
  const double d1 = *parseDateText("2010/01/01");
  struct Case {
    int kind;
    double day;
    double value;
  } cases[] = {
      {0, d1 + 20, 68},  // newest weight
      {0, d1 + 5, 70},   // 01/05 has none, 01/10 is after the day
      {0, d1 - 1, 80},   // nothing on or before: the plan's start weight
      {1, d1 + 20, 30},  // body fat only on 01/01
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << formatDateText(c.day).toStdString());
    EXPECT_DOUBLE_EQ(lastMeasuredValue(s, c.kind, c.day), c.value);
  }
  service::DiaryState noPlan = diary();
  noPlan.dietPlan.startWeight = QStringLiteral("");
  EXPECT_THROW(lastMeasuredValue(noPlan, 0, d1 - 1), ConversionError);
}

class ExchangeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    s = diary();
    s.paths = platform::Paths::fromFolder(folder.path());
    folder.write("BoxingGame/data.txt", "0\r\n");
    folder.write("BoxingGame/Beforedata.txt", "0\r\n");
    folder.write("BoxingGame/" + platform::programFileName("BodyShape.exe"), "");
  }
  kumipo::testing::TempProgramFolder folder;
  platform::RecordingShell shell;
  service::DiaryState s;
};

TEST_F(ExchangeFiles, ExactBytesAndOnlyWhenTheFileExists) {
  replaceExchangeText("7", s.paths.boxingDir + "data.txt");
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("7\r\n"));
  replaceExchangeText("10", s.paths.boxingDir + "data.txt");
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("10\r\n"));
  replaceExchangeText("7", s.paths.boxingDir + "missing.txt");
  EXPECT_FALSE(QFile::exists(s.paths.boxingDir + "missing.txt"));
}

TEST_F(ExchangeFiles, BodyFatPlanWritesItsLevelWhileStartUpKeepsTheWeightLevel) {
  writeStartLevel(s, "75", *parseDateText("2010/01/10"));
  EXPECT_EQ(folder.read("BoxingGame/Beforedata.txt"), QByteArray("5\r\n"));
  EXPECT_EQ(s.beforeLevel, 5);
  s.graph.shownSeries = 1;
  writeLevelAfterSave(s, 75.0, 27.5, static_cast<DayNumber>(*parseDateText("2010/01/10")));
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("5\r\n"));
  EXPECT_EQ(folder.read("BoxingGame/Beforedata.txt"), QByteArray("5\r\n"));
  EXPECT_TRUE(shell.opened.isEmpty());  // same level as at start-up
}

TEST_F(ExchangeFiles, ViewerStartsOnEveryChangedSaveOnlyWhileTheMascotIsShown) {
  s.beforeLevel = 1;
  writeLevelAfterSave(s, 75.0, std::nullopt, static_cast<DayNumber>(*parseDateText("2010/01/10")));
  writeLevelAfterSave(s, 74.0, std::nullopt, static_cast<DayNumber>(*parseDateText("2010/01/10")));
  const QString viewer = s.paths.boxingDir + platform::programFileName("BodyShape.exe");
  EXPECT_EQ(shell.opened, QStringList({viewer, viewer}));
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("6\r\n"));

  shell.opened.clear();
  s.graph.mascotHidden = 1;
  writeLevelAfterSave(s, 72.0, std::nullopt, static_cast<DayNumber>(*parseDateText("2010/01/10")));
  EXPECT_TRUE(shell.opened.isEmpty());
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("8\r\n"));
}

TEST_F(ExchangeFiles, ZeroWeightUsesTheNewestRecordedWeight) {
  // 68 kg is the newest weight on or before the day: (80-68)/10*10 = 12 -> 10.
  // An empty weight is not measured either (a save stores both as empty).
  for (const char* notMeasured : {"0", ""}) {
    s.beforeLevel = 0;
    writeStartLevel(s, notMeasured, *parseDateText("2010/01/10"));
    EXPECT_EQ(s.beforeLevel, 10) << '"' << notMeasured << '"';
  }
  // before any record: the start weight itself, level 1
  writeStartLevel(s, "0", *parseDateText("2009/12/01"));
  EXPECT_EQ(s.beforeLevel, 1);
}

TEST_F(ExchangeFiles, EmptyPlanFailsWithoutWritingOrStarting) {
  s.dietPlan.startWeight = QStringLiteral("");
  s.beforeLevel = 3;
  EXPECT_THROW(writeStartLevel(s, "75", 0), ConversionError);
  EXPECT_EQ(s.beforeLevel, 3);
  EXPECT_THROW(writeLevelAfterSave(s, 75.0, std::nullopt, 0), ConversionError);
  EXPECT_EQ(folder.read("BoxingGame/data.txt"), QByteArray("0\r\n"));
  EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(ExchangeFiles, MissingCompanionsAreNotStarted) {
  openCompanion(s.paths.helpDir + "KumipoMovie.html");
  EXPECT_TRUE(shell.opened.isEmpty());
  folder.write("Help/KumipoMovie.html", "<html></html>");
  openCompanion(s.paths.helpDir + "KumipoMovie.html");
  EXPECT_EQ(shell.opened, QStringList{s.paths.helpDir + "KumipoMovie.html"});
}

TEST_F(ExchangeFiles, ProgramsAreFoundUnderThePlatformsName) {
  // Only the platform's own name counts: a stray file with the other
  // platform's name must not be taken for the game.
  const bool exeNamed = platform::programFileName("Kumipo_flash.exe") == "Kumipo_flash.exe";
  folder.write(exeNamed ? "BoxingGame/Kumipo_flash" : "BoxingGame/Kumipo_flash.exe", "");
  openCompanion(s.paths.boxingDir + "Kumipo_flash.exe");
  EXPECT_TRUE(shell.opened.isEmpty());

  folder.write("BoxingGame/" + platform::programFileName("Kumipo_flash.exe"), "");
  openCompanion(s.paths.boxingDir + "Kumipo_flash.exe");
  EXPECT_EQ(shell.opened, QStringList{s.paths.boxingDir + platform::programFileName("Kumipo_flash.exe")});
  EXPECT_EQ(platform::programFileName("KumipoMovie.html"), "KumipoMovie.html");
}
