#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/day_number.h"
#include "model/day_record.h"

// The smoothed trend of a measure, its weekly rate and the goal forecast.
// Pure arithmetic over day records; nothing here knows about widgets or files.
namespace kumipo::model {

enum class Measure { Weight, Fat };

// A day's measure: the record's weight or body fat when it holds a finite
// number above 0. Empty, 0 (and a negative number, which no scale gives) mean
// "not measured", as for the day line of the graph.
std::optional<double> measureOf(const DayRecord& record, Measure measure);

// One measured day.
struct Measurement {
  DayNumber day = 0;
  double value = 0.0;
};

// The measured days of records in day order, one per day. Records may come in
// any order; when a day occurs more than once, the last record of that day
// that holds the measure counts.
std::vector<Measurement> measurements(std::span<const DayRecord> records, Measure measure);

// One trend value per calendar day, from the first to the last measured day.
class Trend {
 public:
  Trend() = default;
  Trend(DayNumber firstDay, std::vector<double> values) : firstDay_(firstDay), values_(std::move(values)) {}

  bool empty() const { return values_.empty(); }
  DayNumber firstDay() const { return firstDay_; }
  // The last trend day; only meaningful when not empty.
  DayNumber lastDay() const { return firstDay_ + static_cast<DayNumber>(values_.size()) - 1; }
  bool covers(DayNumber day) const { return !empty() && day >= firstDay_ && day <= lastDay(); }
  // The trend of day, or nothing before the first or after the last measured day.
  std::optional<double> at(DayNumber day) const;
  const std::vector<double>& values() const { return values_; }

 private:
  DayNumber firstDay_ = 0;
  std::vector<double> values_;
};

// Weight of the newest day in the smoothed average.
inline constexpr double kTrendSmoothing = 0.1;

// The exponentially smoothed average of the measured days. Days between two
// measured days take the value on the straight line between them; the
// average starts at the first measured value.
Trend computeTrend(std::span<const Measurement> measured);
Trend computeTrend(std::span<const DayRecord> records, Measure measure);

// The least-squares slope of the last 14 trend values up to and including
// day (fewer when the trend starts later), times 7: kg (or points of body
// fat) per week. Nothing when day has no trend or fewer than 2 values exist.
std::optional<double> weeklyRate(const Trend& trend, DayNumber day);

// The trend of day minus the trend daysBack days before; nothing unless both
// days have a trend.
std::optional<double> trendChange(const Trend& trend, DayNumber day, int daysBack);

// When the trend reaches the goal at the current rate.
struct Forecast {
  enum class Kind {
    Date,        // reached on `day`, `days` after the trend day
    Reached,     // the trend is already at or past the goal
    MovingAway,  // the trend moves away from the goal
    TooFlat,     // less than kMinForecastSlope per day
    TooFar,      // more than kForecastYears ahead
    NoGoal,      // no goal is set
    TooFewDays,  // fewer than 2 trend days: no rate yet
    NoTrend,     // nothing measured
  };
  Kind kind = Kind::NoTrend;
  DayNumber day = 0;
  int days = 0;

  bool operator==(const Forecast&) const = default;
};

inline constexpr double kMinForecastSlope = 0.0001;  // per day
inline constexpr int kForecastYears = 3;

// The forecast as of trend day `day`. The goal counts as reached when the
// trend lies on the goal or beyond it as seen from `start` (the diet plan's
// starting value; the trend's first value when there is none). Otherwise the
// day is the last trend day plus (goal - trend) / slope days, rounded down.
Forecast forecastGoal(const Trend& trend, DayNumber day, std::optional<double> goal,
                      std::optional<double> start = std::nullopt);

}  // namespace kumipo::model
