#include "model/statistics.h"

#include <algorithm>
#include <cmath>

namespace kumipo::model {

namespace {

// The measurements whose day lies in [from, to]; measured is in day order.
std::span<const Measurement> within(std::span<const Measurement> measured, DayNumber from, DayNumber to) {
  const auto lo = std::lower_bound(measured.begin(), measured.end(), from,
                                   [](const Measurement& m, DayNumber d) { return m.day < d; });
  const auto hi = std::upper_bound(lo, measured.end(), to, [](DayNumber d, const Measurement& m) { return d < m.day; });
  return {lo, hi};
}

std::optional<double> meanOf(std::span<const Measurement> measured, DayNumber from, DayNumber to) {
  const std::span<const Measurement> in = within(measured, from, to);
  if (in.empty()) return std::nullopt;
  double sum = 0.0;
  for (const Measurement& m : in) sum += m.value;
  return sum / static_cast<double>(in.size());
}

MeasureStatistics measureStatistics(std::span<const Measurement> measured, DayNumber from, DayNumber to,
                                    const Trend& trend, std::optional<double> goal, std::optional<double> start) {
  MeasureStatistics s;
  const std::span<const Measurement> in = within(measured, from, to);
  s.days = static_cast<int>(in.size());
  if (!in.empty()) {
    s.first = DatedValue{in.front().value, in.front().day};
    s.last = DatedValue{in.back().value, in.back().day};
    DatedValue lo = *s.first, hi = *s.first;
    double sum = 0.0;
    for (const Measurement& m : in) {
      sum += m.value;
      if (m.value < lo.value) lo = {m.value, m.day};
      if (m.value > hi.value) hi = {m.value, m.day};
    }
    s.lowest = lo;
    s.highest = hi;
    s.mean = sum / static_cast<double>(in.size());
    s.change = in.back().value - in.front().value;
  }
  // The newest trend day in the range.
  if (!trend.empty()) {
    const DayNumber day = std::min(to, trend.lastDay());
    if (day >= from && day >= trend.firstDay()) {
      s.trend = DatedValue{*trend.at(day), day};
      s.weeklyRate = weeklyRate(trend, day);
      s.change7 = trendChange(trend, day, 7);
      s.change30 = trendChange(trend, day, 30);
      s.change90 = trendChange(trend, day, 90);
    }
  }
  if (s.trend) {
    s.forecast = forecastGoal(trend, s.trend->day, goal, start);
  } else {
    s.forecast.kind = goal ? Forecast::Kind::NoTrend : Forecast::Kind::NoGoal;
  }
  return s;
}

// Days in [from, to] that hold a record.
int recordDaysIn(std::span<const DayRecord> records, DayNumber from, DayNumber to) {
  std::vector<DayNumber> days;
  bool sorted = true;
  for (const DayRecord& r : records) {
    if (r.day < from || r.day > to) continue;
    if (!days.empty() && r.day < days.back()) sorted = false;
    days.push_back(r.day);
  }
  if (!sorted) std::sort(days.begin(), days.end());
  return static_cast<int>(std::unique(days.begin(), days.end()) - days.begin());
}

}  // namespace

std::optional<double> planNumber(const NumberSetting& setting) {
  const std::optional<double> v = setting.value();
  return v && *v > 0.0 ? v : std::nullopt;
}

Statistics rangeStatistics(std::span<const DayRecord> records, DayNumber from, DayNumber to,
                           std::span<const Measurement> weights, std::span<const Measurement> fats,
                           const Trend& weightTrend, const Trend& fatTrend, const Goals& goals) {
  Statistics s;
  s.from = from;
  s.to = to;
  s.rangeDays = to >= from ? to - from + 1 : 0;
  s.recordDays = recordDaysIn(records, from, to);
  s.weight = measureStatistics(weights, from, to, weightTrend, goals.weight, goals.startWeight);
  s.fat = measureStatistics(fats, from, to, fatTrend, goals.fat, goals.startFat);
  return s;
}

std::vector<PeriodAverage> weeklyAverages(std::span<const Measurement> weights, std::span<const Measurement> fats,
                                          DayNumber lastDay, int count) {
  std::vector<PeriodAverage> out;
  DayNumber monday = lastDay - (dateFromDayNumber(lastDay).dayOfWeek() - 1);
  for (int i = 0; i < count; ++i, monday -= 7) {
    const DayNumber sunday = monday + 6;
    out.push_back({monday, sunday, meanOf(weights, monday, sunday), meanOf(fats, monday, sunday)});
  }
  return out;
}

std::vector<PeriodAverage> monthlyAverages(std::span<const Measurement> weights, std::span<const Measurement> fats,
                                           DayNumber lastDay, int count) {
  std::vector<PeriodAverage> out;
  const QDate d = dateFromDayNumber(lastDay);
  QDate first(d.year(), d.month(), 1);
  for (int i = 0; i < count; ++i, first = first.addMonths(-1)) {
    const DayNumber from = dayNumberFromDate(first);
    const DayNumber to = dayNumberFromDate(first.addMonths(1)) - 1;
    out.push_back({from, to, meanOf(weights, from, to), meanOf(fats, from, to)});
  }
  return out;
}

Analysis analyse(std::span<const DayRecord> records, DayNumber from, DayNumber to, const Goals& goals) {
  const std::vector<Measurement> weights = measurements(records, Measure::Weight);
  const std::vector<Measurement> fats = measurements(records, Measure::Fat);
  const Trend weightTrend = computeTrend(weights);
  const Trend fatTrend = computeTrend(fats);

  Analysis a;
  a.range = rangeStatistics(records, from, to, weights, fats, weightTrend, fatTrend, goals);
  if (!records.empty()) {
    const auto [lo, hi] = std::minmax_element(records.begin(), records.end(),
                                              [](const DayRecord& x, const DayRecord& y) { return x.day < y.day; });
    a.whole = rangeStatistics(records, lo->day, hi->day, weights, fats, weightTrend, fatTrend, goals);
    a.weeks = weeklyAverages(weights, fats, hi->day);
    a.months = monthlyAverages(weights, fats, hi->day);
  }
  return a;
}

}  // namespace kumipo::model
