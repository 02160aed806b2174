#include <gtest/gtest.h>

#include <vector>

#include "core/date_text.h"
#include "graph/axis_ticks.h"

namespace kumipo::graph {

// Readable failure output.
void PrintTo(const Tick& t, std::ostream* os) { *os << '{' << t.position << ", " << t.caption.toStdString() << '}'; }

namespace {

double day(int y, unsigned m, unsigned d) {
  return serialFromYmd(Ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
}

std::vector<Tick> ticks(TickAxis axis, std::initializer_list<std::pair<int, const char*>> items) {
  std::vector<Tick> out;
  for (const auto& [position, caption] : items) out.push_back({axis, position, QString::fromUtf8(caption)});
  return out;
}

TEST(DateTicks, StandAtTheSlotsOfTheirDays) {
  struct Case {
    const char* name;
    double start, end;
    std::vector<Tick> expected;
  };
  const Case cases[] = {
      // 774 / 6 slots: 1/6 and 2/3 of 774 fall just short of 129 and 516.
      {"six days", day(2010, 3, 29), day(2010, 4, 3),
       ticks(TickAxis::Date, {{0, "29"}, {128, "30"}, {257, "31"}, {387, "4/1"}, {515, "2"}, {645, "3"}})},
      {"32 days: every 7th from the start", day(2010, 1, 5), day(2010, 2, 5),
       ticks(TickAxis::Date, {{0, "1/5"}, {169, "1/12"}, {338, "1/19"}, {507, "1/26"}, {677, "2/2"}})},
      {"end before start", day(2010, 1, 10), day(2010, 1, 8), {}},
      {"one day", day(2010, 1, 1), day(2010, 1, 1), ticks(TickAxis::Date, {{0, "1/1"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dateTicks(c.start, c.end, 774), c.expected);
  }
}

TEST(ValueTicks, FollowTheRangeFromTheBottomUp) {
  struct Case {
    const char* name;
    TickAxis axis;
    double down, up;
    std::vector<Tick> expected;
  };
  const Case cases[] = {
      {"60..65: the walk lands on the upper limit", TickAxis::Weight, 60, 65,
       ticks(TickAxis::Weight, {{312, "60"}, {249, "61"}, {187, "62"}, {124, "63"}, {62, "64"}, {0, "65"}})},
      {"60..61: every 0.2; the walk falls short of 1 and captions the upper limit", TickAxis::Fat, 60, 61,
       ticks(TickAxis::Fat, {{312, "60.0"}, {249, "60.2"}, {187, "60.4"}, {124, "60.6"}, {62, "60.8"}, {0, "61.0"}})},
      {"60..62: every 0.2; the walk ends on 61.9", TickAxis::Weight, 60, 62,
       ticks(TickAxis::Weight, {{312, "60.0"},
                                {280, "60.2"},
                                {249, "60.4"},
                                {218, "60.6"},
                                {187, "60.8"},
                                {156, "61.0"},
                                {124, "61.2"},
                                {93, "61.4"},
                                {62, "61.6"},
                                {31, "61.8"}})},
      {"reversed", TickAxis::Weight, 62, 60, {}},
      {"empty", TickAxis::Fat, 60, 60, {}},
      {"too wide to walk", TickAxis::Weight, 0, 1e12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(valueTicks(c.axis, ValueScale{c.down, c.up, c.up - c.down, 312}), c.expected);
  }
  // Weight has two spacings more than body fat: every 20 up to a range of 200.
  EXPECT_EQ(valueTicks(TickAxis::Weight, ValueScale{0, 200, 200, 312}).size(), 11u);
  EXPECT_EQ(valueTicks(TickAxis::Fat, ValueScale{0, 200, 200, 312}).size(), 21u);
}

}  // namespace
}  // namespace kumipo::graph
