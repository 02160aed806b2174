#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QFile>
#include <optional>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "settings/settings_file.h"
#include "test_support.h"

using kumipo::KumipoError;
using kumipo::settings::readSettings;
using kumipo::settings::Settings;
using kumipo::settings::writeDietPlan;
using kumipo::settings::writeGraphSettings;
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

// Every setting as text (as stored) and, for whole numbers, "=value".
QStringList settingsOf(const Settings& s) {
  const auto number = [](const kumipo::model::IntSetting& i) { return i.text() + "=" + QString::number(i.value()); };
  const auto& g = s.graph;
  const auto& p = s.dietPlan;
  return {g.upperWeightLimit.text(), g.lowerWeightLimit.text(), g.upperFatLimit.text(),   g.lowerFatLimit.text(),
          number(g.shownSeries),     g.firstDay.text(),         g.lastDay.text(),         number(g.weightLineColor),
          number(g.fatLineColor),    number(g.background),      number(g.mascotHidden),   number(g.trendLines),
          number(g.goalLines),       p.startDay.text(),         p.startWeight.text(),     p.startFat.text(),
          p.goalWeight.text(),       p.goalFat.text(),          number(p.weightDecimals), number(p.fatDecimals)};
}

TEST(ReadSettings, ReadsEveryKeyOfBothSections) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini", kGraphSection + "\r\n" + kEstablishSection);
  const Settings s = readSettings(dir.file("Kumipo.ini"));
  EXPECT_EQ(settingsOf(s),
            (QStringList{
                "80",  "55.5", "35",  "15",  "2=2",        "2024/01/01", "2024/03/31", "255=255", "16711680=16711680",
                "3=3", "1=1",  "1=1", "1=1", "2024/01/05", "72.5",       "28",         "65",      "22.25",
                "0=0", "1=1"}));
  // Values are read once, where they enter.
  EXPECT_EQ(s.graph.lowerWeightLimit.value(), 55.5);
  EXPECT_EQ(s.graph.firstDay.day(), kumipo::dayNumberFromDate(QDate(2024, 1, 1)));
  EXPECT_EQ(s.dietPlan.goalFat.value(), 22.25);
  EXPECT_EQ(s.graph.series(), kumipo::model::ShownSeries::Both);
  EXPECT_FALSE(s.graph.mascotShown());
}

TEST(ReadSettings, MissingAndUnreadableValuesTakeTheDefaults) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini",
            "[graph]\r\nwupper=70\r\nGRAPHVIS=abc\r\nLineClW=0xFF\r\nLineClF=-16777201\r\nStartD=not a date\r\n"
            "TrendVis=\r\n");
  const Settings s = readSettings(dir.file("Kumipo.ini"));
  // A value read as its default keeps the file's text; a missing key is
  // written as its default.
  EXPECT_EQ(settingsOf(s),
            (QStringList{"70",  "",    "",   "",    "abc=0", "not a date", "", "0xFF=255", "-16777201=-16777201",
                         "0=0", "0=0", "=1", "1=1", "",      "",           "", "",         "",
                         "0=0", "0=0"}));
  EXPECT_FALSE(s.graph.firstDay.day().has_value());
  EXPECT_FALSE(s.graph.lowerWeightLimit.value().has_value());
}

TEST(ReadSettings, AFileThatCannotBeReadRaisesItsOwnMessage) {
  TempProgramFolder dir;
  try {
    readSettings(dir.file("Kumipo.ini"));
    FAIL() << "no failure raised";
  } catch (const KumipoError& e) {
    EXPECT_TRUE(e.message().contains(dir.file("Kumipo.ini")));
  }
}

TEST(WriteSettings, EachSaveWritesItsSectionAndLeavesTheOtherByteForByte) {
  // The other section has odd but valid bytes that a rewrite would normalise.
  const QByteArray graph = "[Graph]\nwupper = 80\nGraphVis=0x2\n; note\n\n";
  const QByteArray establish = "[Establish]\ngoalw=65\n\n";
  Settings s;
  s.graph.upperWeightLimit = QStringLiteral("90");
  s.graph.lowerWeightLimit = QStringLiteral("50");
  s.graph.upperFatLimit = QStringLiteral("40");
  s.graph.lowerFatLimit = QStringLiteral("10");
  s.graph.shownSeries = 1;
  s.graph.firstDay = QStringLiteral("2024/02/01");
  s.graph.lastDay = QStringLiteral("2024/02/29");
  s.graph.weightLineColor = -16777201;
  s.graph.fatLineColor = 255;
  s.graph.background = 15;
  s.graph.mascotHidden = 1;
  s.graph.trendLines = 0;
  s.dietPlan.startDay = QStringLiteral("2024/02/03");
  s.dietPlan.startWeight = QStringLiteral("80.25");
  s.dietPlan.startFat = QStringLiteral("30");
  s.dietPlan.goalWeight = QString();
  s.dietPlan.goalFat = QStringLiteral("25");
  s.dietPlan.weightDecimals = 1;
  s.dietPlan.fatDecimals = 0;

  {
    SCOPED_TRACE("graph save");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", graph + establish);
    writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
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
    writeDietPlan(s.dietPlan, dir.file("Kumipo.ini"));
    EXPECT_EQ(dir.read("Kumipo.ini"), graph +
                                          "[Establish]\ngoalw=\r\nDStartD=2024/02/03\r\nDStartW=80.25\r\n"
                                          "DStartF=30\r\nGoalF=25\r\nFloatW=1\r\nFloatF=0\r\n\n");
  }
  {
    SCOPED_TRACE("both saves into an empty file, then read back");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", "");
    writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
    writeDietPlan(s.dietPlan, dir.file("Kumipo.ini"));
    const Settings back = readSettings(dir.file("Kumipo.ini"));
    EXPECT_EQ(settingsOf(back), settingsOf(s));
  }
}

TEST(WriteSettings, TrendAndGoalKeysFollowTheElevenGraphKeysWhichStayByteForByte) {
  TempProgramFolder dir;
  dir.write("Kumipo.ini", kGraphSection + kEstablishSection);
  Settings s = readSettings(dir.file("Kumipo.ini"));
  s.graph.trendLines = 0;
  writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
  EXPECT_EQ(dir.read("Kumipo.ini"), kGraphSection + "TrendVis=0\r\nGoalVis=1\r\n" + kEstablishSection);

  const Settings back = readSettings(dir.file("Kumipo.ini"));
  EXPECT_FALSE(back.graph.showsTrendLines());
  EXPECT_TRUE(back.graph.showsGoalLines());
}

TEST(WriteSettings, UnchangedSettingsGoBackAsTheFileHeldThemAndChangedOnesInTheirOwnForm) {
  // Odd but readable forms, values that read as their default, a date that is
  // no date: nothing the user did not change may be normalised by a save.
  const QByteArray graph =
      "[Graph]\r\nWUpper=80.0\r\nWDown=abc\r\nFUpper=35\r\nFDown=15\r\nGraphVis=abc\r\nStartD=2024/1/5\r\n"
      "EndD=someday\r\nLineClW=0xFF\r\nLineClF=$FF0000\r\nBckGrnd=\r\nKumipoVis=+1\r\nTrendVis=1\r\nGoalVis=1\r\n";
  const QByteArray establish =
      "[Establish]\r\nDStartD=2024/1/5\r\nDStartW=72.50\r\nDStartF=x\r\nGoalW=65\r\nGoalF=\r\nFloatW=2\r\n"
      "FloatF=0x1\r\n";
  TempProgramFolder dir;
  dir.write("Kumipo.ini", graph + establish);
  Settings s = readSettings(dir.file("Kumipo.ini"));
  EXPECT_EQ(s.graph.weightLineColor.value(), 255);
  EXPECT_EQ(s.graph.fatLineColor.value(), 0xFF0000);
  EXPECT_EQ(s.graph.mascotHidden.value(), 1);
  EXPECT_EQ(s.graph.firstDay.day(), kumipo::dayNumberFromDate(QDate(2024, 1, 5)));

  // Setting a value the text already stands for keeps the text.
  s.graph.shownSeries = 0;
  s.graph.weightLineColor = 255;
  s.dietPlan.fatDecimals = 1;
  writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
  writeDietPlan(s.dietPlan, dir.file("Kumipo.ini"));
  EXPECT_EQ(dir.read("Kumipo.ini"), graph + establish);

  s.graph.shownSeries = 2;
  s.graph.upperWeightLimit = kumipo::model::NumberSetting::fromValue(81);
  s.graph.lastDay = kumipo::model::DateSetting::fromDay(kumipo::dayNumberFromDate(QDate(2024, 3, 1)));
  s.dietPlan.fatDecimals = 0;
  writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
  writeDietPlan(s.dietPlan, dir.file("Kumipo.ini"));
  QByteArray expected = graph + establish;
  expected.replace("WUpper=80.0", "WUpper=81")
      .replace("GraphVis=abc", "GraphVis=2")
      .replace("EndD=someday", "EndD=2024/03/01")
      .replace("FloatF=0x1", "FloatF=0");
  EXPECT_EQ(dir.read("Kumipo.ini"), expected);
}

TEST(SettingValues, AValueIsReadOnceFromItsText) {
  using kumipo::model::NumberSetting;
  const struct {
    const char* text;
    std::optional<double> value;
  } numbers[] = {{"65", 65.0},          {" 65.5 ", 65.5},        {"-0.5", -0.5},
                 {"1E308", 1e308},      {"1e309", std::nullopt}, {"", std::nullopt},
                 {"abc", std::nullopt}, {"6,5", std::nullopt},   {"nan", std::nullopt}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.text);
    const NumberSetting n(QString::fromLatin1(c.text));
    EXPECT_EQ(n.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(n.value(), c.value);
    if (c.value) {
      EXPECT_EQ(n.number(), *c.value);
    } else {
      // The same error the conversion of the text gives, naming the text.
      EXPECT_THROW(n.number(), kumipo::ConversionError);
    }
  }
  EXPECT_EQ(NumberSetting::fromValue(66).text(), QStringLiteral("66"));
  EXPECT_EQ(NumberSetting::fromValue(-0.5).text(), QStringLiteral("-0.5"));

  using kumipo::model::DateSetting;
  EXPECT_EQ(DateSetting(QStringLiteral("2024/02/29")).day(), kumipo::dayNumberFromDate(QDate(2024, 2, 29)));
  EXPECT_FALSE(DateSetting(QStringLiteral("2023/02/29")).day().has_value());
  EXPECT_FALSE(DateSetting(QString()).day().has_value());
  EXPECT_EQ(DateSetting::fromDay(kumipo::dayNumberFromDate(QDate(2009, 1, 2))).text(), QStringLiteral("2009/01/02"));

  using kumipo::model::IntSetting;
  IntSetting choice(QStringLiteral("abc"), 0);
  choice = 0;
  EXPECT_EQ(choice.text(), QStringLiteral("abc"));
  choice = 2;
  EXPECT_EQ(choice.text(), QStringLiteral("2"));
  EXPECT_EQ(IntSetting(-16777201).text(), QStringLiteral("-16777201"));
}

void failMidWrite(const char* step) {
  if (QByteArray(step) == "temp-written") throw KumipoError(QStringLiteral("disk full"));
}

// The user's text of the failure a write raises; nothing when it works.
template <typename Write>
std::optional<QString> failureOf(Write write) {
  try {
    write();
  } catch (const kumipo::KumipoError& e) {
    return e.message();
  }
  return std::nullopt;
}

TEST(WriteSettings, FailuresGiveTheirReasonAndLeaveTheFileAsItWas) {
  Settings s;
  s.graph.upperWeightLimit = QStringLiteral("99");
  s.dietPlan.goalWeight = QStringLiteral("1");
  const QByteArray before = kGraphSection + kEstablishSection;
  {
    SCOPED_TRACE("failure in the middle of the replacement");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    kumipo::platform::setFaultHook(&failMidWrite);
    EXPECT_EQ(failureOf([&] { writeGraphSettings(s.graph, dir.file("Kumipo.ini")); }),
              kumipo::settings::settingsNotSavedMessage(QStringLiteral("disk full")));
    EXPECT_EQ(failureOf([&] { writeDietPlan(s.dietPlan, dir.file("Kumipo.ini")); }),
              kumipo::settings::settingsNotSavedMessage(QStringLiteral("disk full")));
    kumipo::platform::setFaultHook(nullptr);
    EXPECT_EQ(dir.read("Kumipo.ini"), before);
  }
  {
    SCOPED_TRACE("missing file or folder: nothing is created");
    TempProgramFolder dir;
    for (const QString& path : {dir.file("Kumipo.ini"), dir.file("gone/Kumipo.ini")}) {
      EXPECT_TRUE(failureOf([&] { writeGraphSettings(s.graph, path); }).has_value());
      EXPECT_TRUE(failureOf([&] { writeDietPlan(s.dietPlan, path); }).has_value());
      EXPECT_FALSE(QFile::exists(path));
    }
  }
  if (geteuid() != 0) {
    SCOPED_TRACE("read-only file");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    QFile::setPermissions(dir.file("Kumipo.ini"), QFile::ReadOwner);
    EXPECT_TRUE(failureOf([&] { writeGraphSettings(s.graph, dir.file("Kumipo.ini")); }).has_value());
    EXPECT_EQ(dir.read("Kumipo.ini"), before);
  }
  {
    SCOPED_TRACE("a save that works has no reason");
    TempProgramFolder dir;
    dir.write("Kumipo.ini", before);
    EXPECT_FALSE(failureOf([&] { writeGraphSettings(s.graph, dir.file("Kumipo.ini")); }).has_value());
    EXPECT_FALSE(failureOf([&] { writeDietPlan(s.dietPlan, dir.file("Kumipo.ini")); }).has_value());
  }
}

}  // namespace

namespace {

TEST(WriteSettings, TheHeightGoesIntoASectionOfItsOwnAndTheOthersStayByteForByte) {
  TempProgramFolder dir;
  const QByteArray before = kGraphSection + "\r\n" + kEstablishSection;
  dir.write("Kumipo.ini", before);
  Settings s = readSettings(dir.file("Kumipo.ini"));
  EXPECT_FALSE(s.body.heightCm());  // a file without the section has no height

  s.body.height = QStringLiteral("170.5");
  EXPECT_EQ(failureOf([&] { kumipo::settings::writeBodySettings(s.body, dir.file("Kumipo.ini")); }), std::nullopt);
  EXPECT_EQ(dir.read("Kumipo.ini"), before + "[Body]\r\nHeight=170.5\r\n");
  EXPECT_EQ(readSettings(dir.file("Kumipo.ini")).body.heightCm(), 170.5);

  // A later save of another section leaves Body where it is; a new height
  // replaces the old in place.
  writeGraphSettings(s.graph, dir.file("Kumipo.ini"));
  writeDietPlan(s.dietPlan, dir.file("Kumipo.ini"));
  s.body.height = QString();
  kumipo::settings::writeBodySettings(s.body, dir.file("Kumipo.ini"));
  EXPECT_EQ(dir.read("Kumipo.ini"),
            kGraphSection + "TrendVis=1\r\nGoalVis=1\r\n\r\n" + kEstablishSection + "[Body]\r\nHeight=\r\n");
  EXPECT_FALSE(readSettings(dir.file("Kumipo.ini")).body.heightCm());
}

}  // namespace
