#include "model/trend.h"

#include <algorithm>
#include <cmath>

namespace kumipo::model {

std::optional<double> measureOf(const DayRecord& record, Measure measure) {
  const std::optional<double>& v = measure == Measure::Weight ? record.weight : record.fat;
  if (!v || !std::isfinite(*v) || *v <= 0.0) return std::nullopt;
  return v;
}

std::vector<Measurement> measurements(std::span<const DayRecord> records, Measure measure) {
  std::vector<Measurement> out;
  out.reserve(records.size());
  for (const DayRecord& r : records) {
    if (const std::optional<double> v = measureOf(r, measure)) out.push_back({r.day, *v});
  }
  // The diary is kept in day order, so sorting is rarely needed.
  const auto byDay = [](const Measurement& a, const Measurement& b) { return a.day < b.day; };
  if (!std::is_sorted(out.begin(), out.end(), byDay)) std::stable_sort(out.begin(), out.end(), byDay);
  // Of several records of one day the last one counts.
  std::vector<Measurement> unique;
  unique.reserve(out.size());
  for (const Measurement& m : out) {
    if (!unique.empty() && unique.back().day == m.day) {
      unique.back() = m;
    } else {
      unique.push_back(m);
    }
  }
  return unique;
}

std::optional<double> Trend::at(DayNumber day) const {
  if (!covers(day)) return std::nullopt;
  return values_[static_cast<size_t>(day - firstDay_)];
}

Trend computeTrend(std::span<const Measurement> measured) {
  if (measured.empty()) return {};
  const DayNumber first = measured.front().day;
  const DayNumber last = measured.back().day;
  std::vector<double> values;
  values.reserve(static_cast<size_t>(last - first) + 1);
  double t = measured.front().value;
  values.push_back(t);
  for (size_t i = 1; i < measured.size(); ++i) {
    const Measurement& a = measured[i - 1];
    const Measurement& b = measured[i];
    const double span = static_cast<double>(b.day - a.day);
    for (DayNumber d = a.day + 1; d <= b.day; ++d) {
      const double w = d == b.day ? b.value : a.value + (b.value - a.value) * (static_cast<double>(d - a.day) / span);
      t += kTrendSmoothing * (w - t);
      values.push_back(t);
    }
  }
  return Trend(first, std::move(values));
}

Trend computeTrend(std::span<const DayRecord> records, Measure measure) {
  const std::vector<Measurement> m = measurements(records, measure);
  return computeTrend(m);
}

std::optional<double> weeklyRate(const Trend& trend, DayNumber day) {
  if (!trend.covers(day)) return std::nullopt;
  constexpr int kRateDays = 14;
  const int end = day - trend.firstDay();  // index of day
  const int n = std::min(kRateDays, end + 1);
  if (n < 2) return std::nullopt;
  const double* y = trend.values().data() + (end - n + 1);
  const double meanX = (n - 1) / 2.0;
  double meanY = 0.0;
  for (int i = 0; i < n; ++i) meanY += y[i];
  meanY /= n;
  double sxy = 0.0, sxx = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = i - meanX;
    sxy += dx * (y[i] - meanY);
    sxx += dx * dx;
  }
  return sxy / sxx * 7.0;
}

std::optional<double> trendChange(const Trend& trend, DayNumber day, int daysBack) {
  const std::optional<double> now = trend.at(day);
  const std::optional<double> before = trend.at(day - daysBack);
  if (!now || !before) return std::nullopt;
  return *now - *before;
}

Forecast forecastGoal(const Trend& trend, DayNumber day, std::optional<double> goal, std::optional<double> start) {
  Forecast f;
  if (!goal) {
    f.kind = Forecast::Kind::NoGoal;
    return f;
  }
  const std::optional<double> now = trend.at(day);
  if (!now) {
    f.kind = Forecast::Kind::NoTrend;
    return f;
  }
  const double from = start ? *start : trend.values().front();
  const double gap = *goal - *now;
  // Past the goal: on the far side of it from where the plan started.
  const bool reached = gap == 0.0 || (from > *goal && gap > 0.0) || (from < *goal && gap < 0.0);
  if (reached) {
    f.kind = Forecast::Kind::Reached;
    return f;
  }
  const std::optional<double> rate = weeklyRate(trend, day);
  if (!rate) {
    f.kind = Forecast::Kind::TooFewDays;
    return f;
  }
  const double slope = *rate / 7.0;
  if (std::fabs(slope) < kMinForecastSlope) {
    f.kind = Forecast::Kind::TooFlat;
    return f;
  }
  if ((slope > 0.0) != (gap > 0.0)) {
    f.kind = Forecast::Kind::MovingAway;
    return f;
  }
  const double days = std::floor(gap / slope);
  const QDate limitDate = dateFromDayNumber(day).addYears(kForecastYears);
  const DayNumber limit = limitDate.isValid() ? dayNumberFromDate(limitDate) : day + 365 * kForecastYears;
  if (!(days <= static_cast<double>(limit - day))) {
    f.kind = Forecast::Kind::TooFar;
    return f;
  }
  f.kind = Forecast::Kind::Date;
  f.days = static_cast<int>(days);
  f.day = day + f.days;
  return f;
}

}  // namespace kumipo::model
