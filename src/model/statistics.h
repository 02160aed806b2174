#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/day_number.h"
#include "model/day_record.h"
#include "model/setting_values.h"
#include "model/trend.h"

// Statistics of the diary over a range of days and over the whole diary,
// weekly and monthly averages. Pure arithmetic over day records.
namespace kumipo::model {

struct DatedValue {
  double value = 0.0;
  DayNumber day = 0;
  bool operator==(const DatedValue&) const = default;
};

// The figures of one measure within a range of days.
struct MeasureStatistics {
  int days = 0;                               // measured days in the range
  std::optional<DatedValue> first, last;      // earliest and newest measured day
  std::optional<DatedValue> lowest, highest;  // the earliest day of the value when it repeats
  std::optional<double> mean;
  std::optional<double> change;  // last - first
  // The trend on the newest trend day in the range, and what follows from it.
  std::optional<DatedValue> trend;
  std::optional<double> weeklyRate;
  std::optional<double> change7, change30, change90;
  Forecast forecast;
};

struct Statistics {
  DayNumber from = 0, to = 0;  // the range, both days included
  int recordDays = 0;          // days in the range that hold a record
  int rangeDays = 0;           // days in the range
  MeasureStatistics weight, fat;
  bool empty() const { return recordDays == 0; }
};

// The goals of the diet plan and its starting values; each empty when the plan
// does not hold a number for it.
struct Goals {
  std::optional<double> weight, fat;
  std::optional<double> startWeight, startFat;
};

// A number of the diet plan (a goal or a starting value): its value when it
// is above 0, or nothing for an empty text, 0 or anything else.
std::optional<double> planNumber(const NumberSetting& setting);

// An average over a week (Monday to Sunday) or a calendar month.
struct PeriodAverage {
  DayNumber first = 0, last = 0;
  std::optional<double> weight, fat;  // empty when the period holds no measure
};

inline constexpr int kAveragePeriods = 12;

// Everything the analysis shows: the graph's range, the whole diary (from its
// first to its newest record day) and the averages of the last 12 weeks and
// months up to the newest record day, newest period first.
struct Analysis {
  Statistics range, whole;
  std::vector<PeriodAverage> weeks, months;
};

// The diary's records in any order. The trends run over the whole diary, so a
// range's trend and rates take the days before the range into account.
Analysis analyse(std::span<const DayRecord> records, DayNumber from, DayNumber to, const Goals& goals);

// The parts of analyse, for callers that already hold the measurements and trends.
Statistics rangeStatistics(std::span<const DayRecord> records, DayNumber from, DayNumber to,
                           std::span<const Measurement> weights, std::span<const Measurement> fats,
                           const Trend& weightTrend, const Trend& fatTrend, const Goals& goals);
std::vector<PeriodAverage> weeklyAverages(std::span<const Measurement> weights, std::span<const Measurement> fats,
                                          DayNumber lastDay, int count = kAveragePeriods);
std::vector<PeriodAverage> monthlyAverages(std::span<const Measurement> weights, std::span<const Measurement> fats,
                                           DayNumber lastDay, int count = kAveragePeriods);

}  // namespace kumipo::model
