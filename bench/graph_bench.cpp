#include <benchmark/benchmark.h>

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cmath>

#include "core/date_text.h"
#include "graph/axis_ticks.h"
#include "graph/graph_view.h"
#include "service/diary_state.h"

namespace {

using kumipo::graph::GraphInputs;
using kumipo::graph::GraphView;
using kumipo::service::DiaryState;

double day(int y, unsigned m, unsigned d) {
  return kumipo::serialFromYmd(kumipo::Ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
}

// A diary of `days` consecutive days from 2000/01/01, every day with weight,
// body fat and both levels.
void fillDiary(kumipo::service::DiaryState& state, int days) {
  std::vector<kumipo::model::DayRecord> records;
  const double start = day(2000, 1, 1);
  for (int i = 0; i < days; ++i) {
    kumipo::model::DayRecord r;
    r.day = static_cast<kumipo::DayNumber>(start) + i;
    r.weight = std::round((65.0 + 3.0 * std::sin(i / 40.0)) * 10) / 10;
    r.fat = std::round((24.0 + 2.0 * std::cos(i / 55.0)) * 10) / 10;
    r.calIn = static_cast<kumipo::model::Level>(i % 3);
    r.calOut = static_cast<kumipo::model::Level>((i / 2) % 3);
    records.push_back(std::move(r));
  }
  state.diary = kumipo::model::Diary(std::move(records));
}

struct Fixture {
  QWidget window;
  kumipo::service::DiaryState state;
  GraphInputs inputs;
  GraphView view{state, &window, [this] { return inputs; }};

  Fixture(int days, const char* down, const char* up) {
    window.resize(872, 669);
    state.graph.shownSeries = 2;
    state.graph.weightLineColor = 0x0000FF;
    state.graph.fatLineColor = 0xFF0000;
    inputs.lowerWeightText = QString::fromLatin1(down);
    inputs.upperWeightText = QString::fromLatin1(up);
    inputs.lowerFatText = QStringLiteral("10");
    inputs.upperFatText = QStringLiteral("40");
    inputs.firstDay = day(2000, 1, 1);
    inputs.lastDay = inputs.firstDay + days - 1;
    inputs.background = QImage(774, 312, QImage::Format_RGB32);
    inputs.background.fill(QColor(250, 250, 240));
    fillDiary(state, days);
    view.prepareStartup();
  }
};

int countLabels(QWidget* panel) {
  int n = 0;
  for (QObject* child : panel->children()) n += dynamic_cast<QLabel*>(child) != nullptr;
  return n;
}

// The full redraw over ten years of daily records, both line series shown,
// without trend and goal lines.
void BM_GraphAllView_3650Days(benchmark::State& st) {
  Fixture f(3650, "55", "75");
  f.state.graph.trendLines = 0;
  f.state.graph.goalLines = 0;
  for (auto _ : st) {
    f.view.redraw();
    benchmark::DoNotOptimize(f.view.plotPicture().constBits());
  }
  st.counters["date_captions"] = countLabels(f.view.dateAxisPanel);
  st.counters["value_captions"] = countLabels(f.view.valueAxisPanel);
}
BENCHMARK(BM_GraphAllView_3650Days)->Unit(benchmark::kMillisecond);

// The same redraw with both trend lines and both goal lines.
void BM_GraphAllView_3650Days_TrendAndGoal(benchmark::State& st) {
  Fixture f(3650, "55", "75");
  f.state.graph.trendLines = 1;
  f.state.graph.goalLines = 1;
  f.state.dietPlan.goalWeight = QStringLiteral("63.5");
  f.state.dietPlan.goalFat = QStringLiteral("22");
  for (auto _ : st) {
    f.view.redraw();
    benchmark::DoNotOptimize(f.view.plotPicture().constBits());
  }
}
BENCHMARK(BM_GraphAllView_3650Days_TrendAndGoal)->Unit(benchmark::kMillisecond);

// The weight axis walk at a range of 200: 2,000 steps, 11 captions.
void BM_WeightTicks_Range200(benchmark::State& st) {
  const kumipo::graph::ValueScale scale{0, 200, 200, 312};
  std::size_t n = 0;
  for (auto _ : st) {
    const auto ticks = kumipo::graph::valueTicks(kumipo::graph::TickAxis::Weight, scale);
    n = ticks.size();
    benchmark::DoNotOptimize(ticks.data());
  }
  st.counters["captions"] = static_cast<double>(n);
}
BENCHMARK(BM_WeightTicks_Range200)->Unit(benchmark::kMicrosecond);

}  // namespace
