#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/statistics.h"
#include "model/trend.h"

namespace {

using kumipo::model::DayRecord;

// A full diary: 65,535 days, each with weight and body fat, every seventh day
// without a weight so the trend interpolates.
std::vector<DayRecord> fullDiary() {
  std::vector<DayRecord> records(65535);
  const int first = kumipo::dayNumberFromDate(QDate(1960, 1, 1));
  for (int i = 0; i < 65535; ++i) {
    DayRecord& r = records[static_cast<size_t>(i)];
    r.day = first + i;
    if (i % 7 != 3) r.weight = std::round((70.0 + 5.0 * std::sin(i / 90.0) - i * 0.0001) * 10) / 10;
    r.fat = std::round((24.0 + 2.0 * std::cos(i / 70.0)) * 10) / 10;
  }
  return records;
}

// Trend, rate, forecast and statistics of both measures, for a 90-day range
// and for the whole diary, with the weekly and monthly averages.
void BM_Analyse_65535Days(benchmark::State& st) {
  const std::vector<DayRecord> records = fullDiary();
  kumipo::model::Goals goals;
  goals.weight = 60.0;
  goals.fat = 20.0;
  const int to = records.back().day;
  for (auto _ : st) {
    const kumipo::model::Analysis a = kumipo::model::analyse(records, to - 89, to, goals);
    benchmark::DoNotOptimize(a.whole.weight.trend);
  }
}
BENCHMARK(BM_Analyse_65535Days)->Unit(benchmark::kMillisecond);

}  // namespace
