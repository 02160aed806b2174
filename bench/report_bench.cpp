#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "graph/graph_picture.h"
#include "report/report.h"
#include "service/diary_state.h"

namespace {

using kumipo::DayNumber;
using kumipo::service::DiaryState;

// Ten years of days from 2015/01/01 with every measure and a comment on each
// side, every fifth one long enough to wrap over three lines.
kumipo::service::DiaryState tenYears(int days) {
  kumipo::service::DiaryState state;
  std::vector<kumipo::model::DayRecord> records;
  const DayNumber start = kumipo::dayNumberFromDate(QDate(2015, 1, 1));
  for (int i = 0; i < days; ++i) {
    kumipo::model::DayRecord r;
    r.day = start + i;
    r.weight = std::round((65.0 + 3.0 * std::sin(i / 40.0)) * 10) / 10;
    r.fat = std::round((24.0 + 2.0 * std::cos(i / 55.0)) * 10) / 10;
    r.calIn = static_cast<kumipo::model::Level>(i % 3);
    r.calOut = static_cast<kumipo::model::Level>((i / 2) % 3);
    r.commentIn = QStringLiteral("朝はヨーグルト、昼はサラダ");
    r.commentOut = i % 5 == 0 ? QStringLiteral("夕方に三十分ウォーキング。帰りに階段を使い、夜はストレッチを十五分。") +
                                    QStringLiteral("明日も続ける。")
                              : QStringLiteral("ジョギング五キロ。");
    records.push_back(std::move(r));
  }
  state.diary = kumipo::model::Diary(std::move(records));
  state.diaryStatus = kumipo::model::DiaryStatus::Loaded;
  state.graph.upperWeightLimit = QStringLiteral("75");
  state.graph.lowerWeightLimit = QStringLiteral("55");
  state.graph.upperFatLimit = QStringLiteral("35");
  state.graph.lowerFatLimit = QStringLiteral("15");
  state.graph.shownSeries = 2;
  state.graph.weightLineColor = 0x0000FF;
  state.graph.fatLineColor = 0x008000;
  state.dietPlan.goalWeight = QStringLiteral("60");
  state.body.height = QStringLiteral("168");
  return state;
}

// The report of 3,650 days (about a hundred pages) as a PDF document.
void BM_ReportPdfTenYears(benchmark::State& s) {
  const kumipo::service::DiaryState state = tenYears(3650);
  const DayNumber first = state.diary.records().front().day, last = state.diary.records().back().day;
  const kumipo::report::ReportRequest request = kumipo::report::reportRequest(state, first, last);
  QByteArray pdf;
  for (auto _ : s) {
    pdf = kumipo::report::reportPdf(state, request);
    benchmark::DoNotOptimize(pdf.data());
  }
  s.counters["bytes"] = static_cast<double>(pdf.size());
  s.counters["pages"] = static_cast<double>(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}
BENCHMARK(BM_ReportPdfTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// The graph's picture at twice its size on screen, a year of days shown.
void BM_GraphPictureTwiceTheSize(benchmark::State& s) {
  const kumipo::service::DiaryState state = tenYears(3650);
  kumipo::graph::GraphInputs in;
  in.upperWeightText = QStringLiteral("75");
  in.lowerWeightText = QStringLiteral("55");
  in.upperFatText = QStringLiteral("35");
  in.lowerFatText = QStringLiteral("15");
  in.lastDay = state.diary.records().back().day;
  in.firstDay = in.lastDay - 365;
  QImage background(774, 312, QImage::Format_RGB32);
  background.fill(QColor(200, 230, 255));
  in.background = background;
  for (auto _ : s) {
    const QImage picture = kumipo::graph::graphPicture(state, in, 2.0);
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_GraphPictureTwiceTheSize)->Unit(benchmark::kMillisecond);

}  // namespace
