#include <gtest/gtest.h>

#include <QStringList>

#include "core/date_text.h"
#include "core/errors.h"
#include "graph/scale.h"
#include "graph/series.h"
#include "model/main_state.h"
#include "test_support.h"

// Readable failure output for Qt values.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
[[maybe_unused]] static void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(u'|').toStdString() << ']';
}

namespace kumipo::graph {
namespace {

double day(int y, unsigned m, unsigned d) {
  return serialFromYmd(Ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
}

// ---- scaling -------------------------------------------------------------

TEST(GetPixel, FiguresOfTheScalingRule) {
  struct Case {
    double span, offset, extent;
    int pixel;
  };
  // 1/3 rounded to a double times 312 (or 774) is just below 104 (258) at
  // extended precision; a product rounded to a double would give the whole.
  const Case cases[] = {
      {3, 1, 312, 103}, {3, 1, 774, 257},   {40, 20, 312, 156}, {10, 10, 774, 774}, {0, 5, 774, 0},   {0, -3, 312, 0},
      {0, 0, 0, 0},     {3, -1, 312, -103}, {10, 5, 774, 387},  {10, -1, 312, -31}, {7, 7, 312, 312}, {1, 1, 774, 774},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "GetPixel(" << c.span << ", " << c.offset << ", " << c.extent << ")");
    EXPECT_EQ(GetPixel(c.span, c.offset, c.extent), c.pixel);
  }
}

TEST(DayCount, RoundsHalvesAwayFromZero) {
  struct Case {
    double start, end;
    int count;
  };
  const Case cases[] = {
      {40179, 40179, 1},
      {40179, 40188, 10},
      {0, 0.5, 2},
      {0, 0.49, 1},
      {0, 1.5, 3},
      {0, 2.5, 4},
      {0, -0.5, 0},
      {0, -1.5, -1},
      // pickers with a time of day: the difference is rounded, not the dates
      {40207.66457417824, 40214.66565179398, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " .. " << c.end);
    EXPECT_EQ(DayCount(c.start, c.end), c.count);
  }
}

TEST(DateToX, DaysFallOnTheirSlots) {
  const double jan1 = day(2010, 1, 1), jan10 = day(2010, 1, 10);
  struct Case {
    const char* date;
    double start, end;
    int x;
  };
  const Case cases[] = {
      {"2010/01/05", jan1, jan10, 387},  // day 5 of 10
      {"2010/01/01", jan1, jan10, 77},   // the start day is slot 1, not x 0
      {"2010/01/10", jan1, jan10, 774},  // the end day lies one past the last column
      {"2010/01/01", jan1, jan1, 774},   // a one-day range
      {"2009/12/31", jan1, jan10, 0},    // day number 0
      {"2010/01/12", jan1, jan10, 928},  // not clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(DateToX(QString::fromLatin1(c.date), c.start, c.end, 774), c.x);
  }
  EXPECT_THROW(DateToX(QStringLiteral("2010-01-05"), jan1, jan10, 774), ConversionError);
}

TEST(ValueToY, LimitsMapToTheEdgesAndNothingIsClamped) {
  struct Case {
    const char *value, *up, *down;
    int y;
  };
  const Case cases[] = {
      {"70", "70", "60", 0},     {"60", "70", "60", 312}, {"65", "70", "60", 156},
      {"71", "70", "60", -31},   {"59", "70", "60", 343}, {"65", "65", "65", 0},  // a span of 0
      {"25.5", "30", "20", 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.down << ".." << c.up);
    EXPECT_EQ(ValueToY(QString::fromLatin1(c.value), QString::fromLatin1(c.up), QString::fromLatin1(c.down), 312), c.y);
  }
  EXPECT_THROW(ValueToY(QStringLiteral("abc"), QStringLiteral("70"), QStringLiteral("60"), 312), ConversionError);
  EXPECT_THROW(ValueToY(QStringLiteral("65"), QStringLiteral("x"), QStringLiteral("60"), 312), ConversionError);
}

// ---- series selection ----------------------------------------------------

// A diary held in memory: one row per record, columns date, weight, body fat,
// intake level, expenditure level.
struct Row {
  Cell date, weight, fat, calIn, calOut;
};

MainState diary(const std::vector<Row>& rows) {
  std::vector<std::vector<Cell>> cells;
  for (const Row& row : rows) cells.push_back({row.date, row.weight, row.fat, row.calIn, row.calOut});
  MainState s;
  s.diary = kumipo::testing::diaryOfCells(cells);
  return s;
}

void selectAll(MainState& s, double start, double end) {
  GetContrastData_W(s, start, end);
  GetContrastData_F(s, start, end);
  GetContrastData_CalIn(s, start, end);
  GetContrastData_CalOut(s, start, end);
}

QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << QString::fromUtf8(i);
  return out;
}

Cell num(double v) { return Cell::number(v); }
Cell txt(const char* t) { return Cell::text(QString::fromUtf8(t)); }
const Cell none;

TEST(Selection, BoundsValuesLevelsAndDuplicates) {
  const double start = day(2010, 1, 2), end = day(2010, 1, 6);
  MainState s = diary({
      {Cell::date(day(2010, 1, 1)), num(70), num(30), num(0), num(1)},  // a day before Start
      {Cell::date(start), num(65.4), num(25), num(0), num(2)},          // exactly Start
      {Cell::date(day(2010, 1, 3)), num(0), num(-1), num(1.5), none},   // no weight, no fat
      {Cell::date(day(2010, 1, 4)), none, txt("24.5"), txt("多い"), txt("")},
      {Cell::date(day(2010, 1, 4)), num(-2), num(24), num(1), num(1)},  // the same date again
      {Cell::date(end + 0.75), num(64), none, num(2), num(0)},          // Start <= date <= End, time included
      {Cell::date(end), num(66), num(23.25), num(2), num(0)},           // exactly End
      {Cell::date(day(2010, 1, 7)), num(63), num(22), num(0), num(0)},  // a day after End
  });
  selectAll(s, start, end + 0.75);

  EXPECT_EQ(s.WeightDates, list({"2010/01/02", "2010/01/06", "2010/01/06"}));
  EXPECT_EQ(s.WeightValues, list({"65.4", "64", "66"}));
  EXPECT_EQ(s.FatDates, list({"2010/01/02", "2010/01/04", "2010/01/04", "2010/01/06"}));
  EXPECT_EQ(s.FatValues, list({"25", "24.5", "24", "23.25"}));
  const QStringList rangeDates =
      list({"2010/01/02", "2010/01/03", "2010/01/04", "2010/01/04", "2010/01/06", "2010/01/06"});
  EXPECT_EQ(s.CalInDates, rangeDates);
  EXPECT_EQ(s.CalInLevels, list({"0", "1.5", "多い", "1", "2", "2"}));
  EXPECT_EQ(s.CalOutDates, rangeDates);
  EXPECT_EQ(s.CalOutLevels, list({"2", "", "", "1", "0", "0"}));
}

TEST(Selection, BoundsAreInclusiveWithoutTimeOfDay) {
  // With End at midnight a record later on that day is past End.
  const double start = day(2010, 1, 2), end = day(2010, 1, 6);
  MainState s = diary({{Cell::date(start), num(65), num(25), num(1), num(1)},
                       {Cell::date(end + 0.75), num(64), num(24), num(1), num(1)}});
  selectAll(s, start, end);
  EXPECT_EQ(s.WeightDates, list({"2010/01/02"}));
  EXPECT_EQ(s.CalOutDates, list({"2010/01/02"}));
  // A start picker carrying a time of day leaves out the start day itself.
  selectAll(s, start + 0.5, end + 1);
  EXPECT_EQ(s.WeightDates, list({"2010/01/06"}));
}

TEST(Selection, EmptyDiaryClearsTheLists) {
  MainState s = diary({});
  s.WeightValues = s.WeightDates = s.FatValues = s.FatDates = list({"old"});
  s.CalInLevels = s.CalInDates = s.CalOutLevels = s.CalOutDates = list({"old"});
  selectAll(s, 0, day(2100, 1, 1));
  for (const QStringList* l : {&s.WeightValues, &s.WeightDates, &s.FatValues, &s.FatDates, &s.CalInLevels,
                               &s.CalInDates, &s.CalOutLevels, &s.CalOutDates}) {
    EXPECT_TRUE(l->isEmpty());
  }
}

TEST(Selection, EveryRecordIsReadInSheetOrder) {
  MainState s = diary({{Cell::date(day(2010, 1, 3)), num(64), num(24), num(1), num(1)},
                       {Cell::date(day(2010, 1, 2)), num(65), num(25), num(1), num(1)},
                       {Cell::date(day(2010, 1, 4)), num(63), num(23), num(1), num(1)}});
  selectAll(s, 0, day(2100, 1, 1));
  EXPECT_EQ(s.WeightValues, list({"64", "65", "63"}));
}

TEST(Selection, TextThatIsNotANumberStopsWithEntriesSoFarKept) {
  const double start = day(2010, 1, 1), end = day(2010, 1, 31);
  struct Case {
    const char* name;
    Row bad;
    void (*select)(MainState&, double, double);
    QStringList MainState::*values;
  };
  const Case cases[] = {
      {"weight text",
       {Cell::date(day(2010, 1, 3)), txt("abc"), num(20), num(1), num(1)},
       GetContrastData_W,
       &MainState::WeightValues},
      {"fat text",
       {Cell::date(day(2010, 1, 3)), num(60), txt("2O"), num(1), num(1)},
       GetContrastData_F,
       &MainState::FatValues},
      {"date text (weight)",
       {txt("2010年1月3日"), num(60), num(20), num(1), num(1)},
       GetContrastData_W,
       &MainState::WeightValues},
      {"date text (levels)",
       {txt("x"), num(60), num(20), num(1), num(1)},
       GetContrastData_CalIn,
       &MainState::CalInLevels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainState s = diary({{Cell::date(day(2010, 1, 2)), num(65), num(25), num(1), num(1)},
                         c.bad,
                         {Cell::date(day(2010, 1, 4)), num(64), num(24), num(1), num(1)}});
    EXPECT_THROW(c.select(s, start, end), ConversionError);
    EXPECT_EQ((s.*c.values).size(), 1);
  }
}

TEST(Selection, TextsParseBackToTheSameDayAndNumber) {
  const double values[] = {65.4, 0.1, 123.456789012345, 1e-5, 70};
  std::vector<Row> rows;
  for (size_t i = 0; i < std::size(values); ++i) {
    rows.push_back({Cell::date(day(1999, 12, 31) + static_cast<double>(i) + 0.25), num(values[i]), none, none, none});
  }
  MainState s = diary(rows);
  GetContrastData_W(s, 0, day(2100, 1, 1));
  ASSERT_EQ(s.WeightValues.size(), static_cast<qsizetype>(std::size(values)));
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(s.WeightValues[static_cast<qsizetype>(i)].toStdString());
    bool ok = false;
    EXPECT_EQ(s.WeightValues[static_cast<qsizetype>(i)].toDouble(&ok), values[i]);
    EXPECT_EQ(strToDate(s.WeightDates[static_cast<qsizetype>(i)]), day(1999, 12, 31) + static_cast<double>(i));
  }
}

}  // namespace
}  // namespace kumipo::graph
