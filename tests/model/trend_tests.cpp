#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/records_from_table.h"
#include "model/statistics.h"
#include "model/trend.h"
#include "test_support.h"

namespace kumipo::model {
namespace {

DayNumber dayOf(int y, int m, int d) { return dayNumberFromDate(QDate(y, m, d)); }

DayRecord rec(DayNumber day, std::optional<double> weight, std::optional<double> fat = std::nullopt) {
  DayRecord r;
  r.day = day;
  r.weight = weight;
  r.fat = fat;
  return r;
}

const DayNumber kD0 = dayOf(2026, 3, 2);  // a Monday

// Measured on days 0, 1 and 4; days 2 and 3 lie on the line from 71 to 68.
// W: 70, 71, 70, 69, 68.
// T: 70, 70.1, 70.09, 69.981, 69.7829.
// Slope of T over the five days: -0.5532 / 10 per day, -0.38724 per week.
std::vector<DayRecord> fiveDaysWithAGap() {
  return {rec(kD0, 70.0, 25.0), rec(kD0 + 1, 71.0), rec(kD0 + 4, 68.0, 24.0)};
}

TEST(Trend, FiveDaysWithATwoDayGap) {
  const std::vector<DayRecord> records = fiveDaysWithAGap();
  const Trend t = computeTrend(records, Measure::Weight);
  ASSERT_EQ(t.firstDay(), kD0);
  ASSERT_EQ(t.lastDay(), kD0 + 4);
  const double expected[] = {70.0, 70.1, 70.09, 69.981, 69.7829};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(*t.at(kD0 + i), expected[i], 5e-5);
  }
  EXPECT_FALSE(t.at(kD0 - 1));
  EXPECT_FALSE(t.at(kD0 + 5));
  EXPECT_NEAR(*weeklyRate(t, kD0 + 4), -0.3872, 5e-5);

  // Body fat: 25 on day 0 and 24 on day 4 with three days between.
  const Trend f = computeTrend(records, Measure::Fat);
  const double fat[] = {25.0, 24.975, 24.9275, 24.85975, 24.773775};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(*f.at(kD0 + i), fat[i], 5e-5) << i;
}

TEST(Trend, ZeroEmptyAndNegativeAreNotMeasuredAndTheLastRecordOfADayCounts) {
  // Out of order, with a repeated day: the later record of day 1 counts.
  const std::vector<DayRecord> records = {rec(kD0 + 2, 69.0),        rec(kD0 + 1, 99.0), rec(kD0, 70.0),
                                          rec(kD0 + 1, 0.0),         rec(kD0 + 1, 71.0), rec(kD0 + 3, -5.0),
                                          rec(kD0 + 4, std::nullopt)};
  const Trend t = computeTrend(records, Measure::Weight);
  ASSERT_EQ(t.values().size(), 3u);
  EXPECT_NEAR(*t.at(kD0 + 1), 70.1, 1e-9);
  EXPECT_NEAR(*t.at(kD0 + 2), 70.1 + 0.1 * (69.0 - 70.1), 1e-9);
  EXPECT_TRUE(computeTrend(std::span<const DayRecord>(), Measure::Weight).empty());
}

TEST(Trend, RateUsesTheLastFourteenDays) {
  // Flat for 20 days, then a straight fall: the rate as of a day sees only
  // the 14 trend values up to it, so the flat start no longer counts.
  std::vector<double> values(40, 70.0);
  for (int i = 20; i < 40; ++i) values[i] = 70.0 - 0.25 * (i - 19);
  const Trend t(kD0, values);
  EXPECT_DOUBLE_EQ(*weeklyRate(t, kD0 + 19), 0.0);
  EXPECT_NEAR(*weeklyRate(t, kD0 + 39), -1.75, 1e-12);
  EXPECT_NEAR(*weeklyRate(t, kD0 + 1), 0.0, 1e-12);  // two values
  EXPECT_FALSE(weeklyRate(t, kD0));                  // one value
  EXPECT_FALSE(weeklyRate(t, kD0 + 40));             // no trend that day
}

TEST(Trend, ChangesOnlyWhereTheEarlierDayHasATrend) {
  std::vector<double> values(100);
  for (int i = 0; i < 100; ++i) values[i] = 80.0 - 0.1 * i;
  const Trend t(kD0, values);
  EXPECT_NEAR(*trendChange(t, kD0 + 99, 7), -0.7, 1e-9);
  EXPECT_NEAR(*trendChange(t, kD0 + 99, 90), -9.0, 1e-9);
  EXPECT_TRUE(trendChange(t, kD0 + 90, 90));
  EXPECT_FALSE(trendChange(t, kD0 + 89, 90));
  EXPECT_FALSE(trendChange(t, kD0 + 100, 7));
}

// A trend whose last 14 days fall by exactly 1/64 per day, ending on 2020/01/01.
Trend fallingByASixtyFourth() {
  std::vector<double> values;
  for (int i = 0; i < 14; ++i) values.push_back(70.0 - i / 64.0);
  return Trend(dayOf(2020, 1, 1) - 13, values);
}

TEST(Forecast, DayAndEveryReasonItCannotBeGiven) {
  using K = Forecast::Kind;
  const Trend falling = fallingByASixtyFourth();
  const DayNumber last = falling.lastDay();
  const double now = *falling.at(last);
  // 2020/01/01 + 3 years is 2023/01/01, 1096 days later.
  EXPECT_EQ(forecastGoal(falling, last, now - 1096 / 64.0), (Forecast{K::Date, dayOf(2023, 1, 1), 1096}));
  EXPECT_EQ(forecastGoal(falling, last, now - 1097 / 64.0).kind, K::TooFar);
  // Rounded down: 10.5 days.
  EXPECT_EQ(forecastGoal(falling, last, now - 10.5 / 64.0), (Forecast{K::Date, last + 10, 10}));

  const std::vector<DayRecord> five = fiveDaysWithAGap();
  const Trend t = computeTrend(five, Measure::Weight);
  // 69.7829 falls 0.05532 a day: 0.7829 / 0.05532 = 14.15 days to 69.
  EXPECT_EQ(forecastGoal(t, kD0 + 4, 69.0), (Forecast{K::Date, kD0 + 18, 14}));

  std::vector<double> flat(14, 70.0);
  flat.back() = 70.0005;  // 0.0005 in 13 days: well under 0.0001 a day
  std::vector<double> rising;
  for (int i = 0; i < 14; ++i) rising.push_back(60.0 + 0.1 * i);

  struct Case {
    const char* what;
    Trend trend;
    std::optional<double> goal, start;
    K kind;
  } cases[] = {
      {"no goal", t, std::nullopt, std::nullopt, K::NoGoal},
      {"moving away", t, 72.0, std::nullopt, K::MovingAway},
      {"too flat", Trend(kD0, flat), 65.0, std::nullopt, K::TooFlat},
      {"one day only", Trend(kD0, {70.0}), 65.0, std::nullopt, K::TooFewDays},
      {"below a lower goal", t, 69.8, 70.0, K::Reached},
      {"on the goal", Trend(kD0, {70.0}), 70.0, std::nullopt, K::Reached},
      {"above a higher goal", Trend(kD0, rising), 61.0, 58.0, K::Reached},
      {"rising toward a higher goal", Trend(kD0, rising), 62.0, 58.0, K::Date},
      {"no trend", Trend(), 65.0, std::nullopt, K::NoTrend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DayNumber day = c.trend.empty() ? kD0 : c.trend.lastDay();
    EXPECT_EQ(forecastGoal(c.trend, day, c.goal, c.start).kind, c.kind);
  }
}

TEST(Statistics, RangeAndWholeDiary) {
  // Unordered, with a record without measures and one of a day outside the range.
  const std::vector<DayRecord> records = {
      rec(kD0 + 4, 68.0, 24.0),   rec(kD0, 70.0, 25.0), rec(kD0 + 1, 71.0),
      rec(kD0 + 2, std::nullopt), rec(kD0 + 6, 68.0),   rec(kD0 + 30, 66.0, 23.0),
  };
  Goals goals;
  goals.weight = 60.0;
  const Analysis a = analyse(records, kD0 + 1, kD0 + 9, goals);

  const Statistics& r = a.range;
  EXPECT_EQ(r.rangeDays, 9);
  EXPECT_EQ(r.recordDays, 4);  // days 1, 2, 4, 6
  EXPECT_EQ(r.weight.days, 3);
  EXPECT_EQ(r.weight.first, (DatedValue{71.0, kD0 + 1}));
  EXPECT_EQ(r.weight.last, (DatedValue{68.0, kD0 + 6}));
  EXPECT_EQ(r.weight.lowest, (DatedValue{68.0, kD0 + 4}));  // the earlier of two equal days
  EXPECT_EQ(r.weight.highest, (DatedValue{71.0, kD0 + 1}));
  EXPECT_NEAR(*r.weight.mean, 69.0, 1e-12);
  EXPECT_NEAR(*r.weight.change, -3.0, 1e-12);
  // The trend runs on past the range; the range shows its last day in it,
  // smoothed from the days before the range too.
  ASSERT_TRUE(r.weight.trend);
  EXPECT_EQ(r.weight.trend->day, kD0 + 9);
  EXPECT_NEAR(r.weight.trend->value, *computeTrend(records, Measure::Weight).at(kD0 + 9), 1e-12);
  EXPECT_TRUE(r.weight.change7);
  EXPECT_FALSE(r.weight.change30);
  EXPECT_EQ(r.weight.forecast.kind, Forecast::Kind::Date);
  EXPECT_EQ(r.fat.days, 1);
  EXPECT_EQ(r.fat.forecast.kind, Forecast::Kind::NoGoal);

  const Statistics& w = a.whole;
  EXPECT_EQ(w.from, kD0);
  EXPECT_EQ(w.to, kD0 + 30);
  EXPECT_EQ(w.rangeDays, 31);
  EXPECT_EQ(w.recordDays, 6);
  EXPECT_EQ(w.weight.trend->day, kD0 + 30);
  EXPECT_NEAR(*w.fat.change, -2.0, 1e-12);

  // A range without records.
  const Analysis none = analyse(records, kD0 + 40, kD0 + 50, goals);
  EXPECT_TRUE(none.range.empty());
  EXPECT_FALSE(none.range.weight.trend);
  EXPECT_EQ(none.range.weight.forecast.kind, Forecast::Kind::NoTrend);
  EXPECT_TRUE(analyse({}, kD0, kD0 + 7, goals).whole.empty());
}

TEST(Statistics, SingleRecordAndBodyFatOnly) {
  const std::vector<DayRecord> one = {rec(kD0, 65.5)};
  const Statistics s = analyse(one, kD0, kD0, Goals{60.0, std::nullopt, std::nullopt, std::nullopt}).whole;
  EXPECT_EQ(s.rangeDays, 1);
  EXPECT_EQ(s.weight.first, s.weight.highest);
  EXPECT_EQ(s.weight.lowest, (DatedValue{65.5, kD0}));
  EXPECT_DOUBLE_EQ(*s.weight.change, 0.0);
  EXPECT_DOUBLE_EQ(s.weight.trend->value, 65.5);
  EXPECT_FALSE(s.weight.weeklyRate);
  EXPECT_EQ(s.weight.forecast.kind, Forecast::Kind::TooFewDays);

  const std::vector<DayRecord> fatOnly = {rec(kD0, std::nullopt, 30.0), rec(kD0 + 14, 0.0, 28.6)};
  const Statistics f = analyse(fatOnly, kD0, kD0 + 14, Goals{60.0, 20.0, std::nullopt, std::nullopt}).whole;
  EXPECT_EQ(f.recordDays, 2);
  EXPECT_EQ(f.weight.days, 0);
  EXPECT_FALSE(f.weight.mean);
  EXPECT_FALSE(f.weight.trend);
  EXPECT_EQ(f.weight.forecast.kind, Forecast::Kind::NoTrend);
  EXPECT_EQ(f.fat.days, 2);
  EXPECT_NEAR(*f.fat.change, -1.4, 1e-12);
  EXPECT_LT(*f.fat.weeklyRate, 0.0);
  EXPECT_EQ(f.fat.forecast.kind, Forecast::Kind::Date);
}

TEST(Statistics, WeeklyAndMonthlyAveragesNewestFirst) {
  // kD0 is Monday 2026/03/02; the newest record is Wednesday 2026/03/11.
  const std::vector<DayRecord> records = {rec(kD0 - 1, 80.0), rec(kD0, 70.0, 20.0), rec(kD0 + 6, 72.0),
                                          rec(kD0 + 9, 60.0, 30.0), rec(dayOf(2025, 12, 31), 90.0)};
  const Analysis a = analyse(records, kD0, kD0 + 9, Goals{});
  ASSERT_EQ(a.weeks.size(), 12u);
  EXPECT_EQ(a.weeks[0].first, kD0 + 7);
  EXPECT_EQ(a.weeks[0].last, kD0 + 13);
  EXPECT_DOUBLE_EQ(*a.weeks[0].weight, 60.0);
  EXPECT_EQ(a.weeks[1].first, kD0);
  EXPECT_DOUBLE_EQ(*a.weeks[1].weight, 71.0);  // Monday and Sunday
  EXPECT_DOUBLE_EQ(*a.weeks[1].fat, 20.0);
  EXPECT_DOUBLE_EQ(*a.weeks[2].weight, 80.0);  // the Sunday before
  EXPECT_FALSE(a.weeks[3].weight);

  ASSERT_EQ(a.months.size(), 12u);
  EXPECT_EQ(a.months[0].first, dayOf(2026, 3, 1));
  EXPECT_EQ(a.months[0].last, dayOf(2026, 3, 31));
  EXPECT_DOUBLE_EQ(*a.months[0].weight, (80.0 + 70.0 + 72.0 + 60.0) / 4);
  EXPECT_EQ(a.months[1].last, dayOf(2026, 2, 28));
  EXPECT_FALSE(a.months[1].weight);
  EXPECT_FALSE(a.months[2].weight);
  EXPECT_EQ(a.months[3].first, dayOf(2025, 12, 1));
  EXPECT_DOUBLE_EQ(*a.months[3].weight, 90.0);
}

TEST(MeasuresOfTheDiary, DaysAndMeasuresOfTheRecords) {
  const double d = dayOf(2026, 3, 2);
  const Diary diary = kumipo::testing::diaryOfCells({
      {Cell::date(d + 0.75), Cell::number(65.5), Cell::empty()},  // time of day dropped
      {Cell::text(QStringLiteral("2026/03/03")), Cell::text(QStringLiteral("65.25")),
       Cell::text(QStringLiteral("x"))},                                                           // texts as numbers
      {Cell::text(QStringLiteral("not a date")), Cell::number(60.0), Cell::number(20)},            // left out
      {Cell::empty(), Cell::number(60.0), Cell::number(20)},                                       // left out
      {Cell::date(d + 3), Cell::number(0), Cell::number(21.5), Cell::number(1), Cell::number(1)},  // a plain row
  });

  const std::vector<DayRecord> records = measuresOf(diary);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].day, dayOf(2026, 3, 2));
  EXPECT_EQ(records[0].weight, 65.5);
  EXPECT_FALSE(records[0].fat);
  EXPECT_EQ(records[1].day, dayOf(2026, 3, 3));
  EXPECT_EQ(records[1].weight, 65.25);
  EXPECT_FALSE(records[1].fat);
  EXPECT_EQ(records[2].day, dayOf(2026, 3, 5));
  EXPECT_EQ(records[2].weight, 0.0);
  EXPECT_EQ(records[2].fat, 21.5);
  EXPECT_TRUE(measuresOf(Diary()).empty());
}

TEST(MeasuresOfTheDiary, APlainDiaryIsReadInPlaceAndAnyOtherThroughTheCopy) {
  const double d = dayOf(2026, 3, 2);
  const Diary plain = kumipo::testing::diaryOfCells({
      {Cell::date(d), Cell::number(65.5), Cell::number(20), Cell::number(1), Cell::number(1)},
      {Cell::date(d + 1), Cell::empty(), Cell::number(21), Cell::number(0), Cell::number(2)},
  });
  const Measures inPlace(plain);
  EXPECT_EQ(inPlace.records().data(), plain.records().data());
  EXPECT_TRUE(std::ranges::equal(inPlace.records(), measuresOf(plain), [](const DayRecord& a, const DayRecord& b) {
    return a.day == b.day && a.weight == b.weight && a.fat == b.fat;
  }));

  const Diary mixed = kumipo::testing::diaryOfCells({
      {Cell::date(d), Cell::number(65.5), Cell::number(20), Cell::number(1), Cell::number(1)},
      {Cell::text(QStringLiteral("not a date")), Cell::number(60.0), Cell::number(20)},
  });
  const Measures copied(mixed);
  ASSERT_EQ(copied.records().size(), 1u);
  EXPECT_NE(copied.records().data(), mixed.records().data());
  EXPECT_EQ(copied.records()[0].weight, 65.5);
}

}  // namespace
}  // namespace kumipo::model
