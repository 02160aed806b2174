#include "ui/analysis_page.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

#include "model/records_from_table.h"
#include "platform/ui_style.h"

namespace kumipo::ui {

namespace {

const QString kNoRecords = QStringLiteral("記録がありません");
const QString kNone = QStringLiteral("－");
constexpr int kRowHeight = 16;
constexpr int kAverageRowHeight = 15;

QString dateText(DayNumber day) { return dateFromDayNumber(day).toString(QStringLiteral("yyyy/MM/dd")); }

// A number with a fixed count of decimals, "." as the point whatever the
// locale; a value that rounds to zero never shows a minus sign.
QString number(double v, int decimals, bool sign = false) {
  const double unit = std::pow(10.0, -decimals);
  if (std::fabs(v) < unit / 2) v = 0.0;
  QString s = QString::number(v, 'f', decimals);
  if (sign && v > 0) s.prepend(u'+');
  return s;
}
QString number(const std::optional<double>& v, int decimals, bool sign = false) {
  return v ? number(*v, decimals, sign) : kNone;
}
QString dated(const std::optional<model::DatedValue>& v, int decimals) {
  if (!v) return kNone;
  return QStringLiteral("%1（%2）").arg(number(v->value, decimals), dateText(v->day));
}

// The decimals of the measures chosen in the diet plan: 0 one place, 1 two.
int planDecimals(int choice) { return choice == 1 ? 2 : 1; }

QString forecastText(const model::Forecast& f) {
  using K = model::Forecast::Kind;
  switch (f.kind) {
    case K::Date:
      return QStringLiteral("%1（%2日後）").arg(dateText(f.day)).arg(f.days);
    case K::Reached:
      return QStringLiteral("目標達成");
    case K::MovingAway:
      return QStringLiteral("予測できません（遠ざかり中）");
    case K::TooFlat:
      return QStringLiteral("予測できません（変化が小さい）");
    case K::TooFar:
      return QStringLiteral("予測できません（3年より先）");
    case K::NoGoal:
      return QStringLiteral("予測できません（目標なし）");
    case K::TooFewDays:
      return QStringLiteral("予測できません（記録が不足）");
    case K::NoTrend:
      return QStringLiteral("予測できません（記録なし）");
  }
  return kNone;
}

QString changesText(const model::MeasureStatistics& m) {
  return QStringLiteral("7日 %1 / 30日 %2 / 90日 %3")
      .arg(number(m.change7, 2, true), number(m.change30, 2, true), number(m.change90, 2, true));
}

const QStringList kStatisticRows = {
    QStringLiteral("最初"),       QStringLiteral("最後"),     QStringLiteral("最低"),
    QStringLiteral("最高"),       QStringLiteral("平均"),     QStringLiteral("期間の変化"),
    QStringLiteral("トレンド"),   QStringLiteral("週あたり"), QStringLiteral("トレンドの変化"),
    QStringLiteral("目標の予測"),
};

QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& headers, int rows) {
  auto* grid = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setFont(platform::tahomaPixels(12));
  grid->setHorizontalHeaderLabels(headers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setWordWrap(false);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text) {
  auto* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
  }
  item->setText(text);
  item->setData(Qt::AccessibleTextRole, text);
}

}  // namespace

AnalysisPage::AnalysisPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Tab_Analysis"));
  setFont(platform::tahomaPixels(13));
  buildControls();
  refresh(MainState{}, 0.0, 0.0);  // nothing loaded yet
}

AnalysisPage::~AnalysisPage() = default;

void AnalysisPage::buildControls() {
  analysisTabs = new QTabWidget(this);
  analysisTabs->setObjectName(QStringLiteral("Pg_Analysis"));
  analysisTabs->setGeometry(3, 2, 572, 240);

  const QStringList statHeaders{QStringLiteral("項目"), QStringLiteral("体重（kg）"), QStringLiteral("体脂肪率（%）")};
  auto statsPage = [&](const char* pageName, const char* summaryName, const char* gridName, QLabel*& summary,
                       QTableWidget*& grid) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    summary = new QLabel(page);
    summary->setObjectName(QString::fromLatin1(summaryName));
    summary->setGeometry(4, 2, 558, 18);
    grid = makeGrid(page, gridName, statHeaders, static_cast<int>(kStatisticRows.size()));
    grid->setGeometry(2, 21, 562, 190);
    grid->setColumnWidth(0, 104);
    grid->setColumnWidth(1, 228);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < kStatisticRows.size(); ++r) setCell(grid, r, 0, kStatisticRows[r]);
    return page;
  };
  rangeTab = statsPage("Tab_AnalysisRange", "Lbl_RangeSummary", "Grd_RangeStats", rangeSummaryLabel, rangeStatsGrid);
  wholeDiaryTab =
      statsPage("Tab_AnalysisWhole", "Lbl_WholeSummary", "Grd_WholeStats", wholeSummaryLabel, wholeStatsGrid);

  averagesTab = new QWidget;
  averagesTab->setObjectName(QStringLiteral("Tab_Averages"));
  weeklyGrid = makeGrid(averagesTab, "Grd_Weekly",
                        {QStringLiteral("週（月曜から）"), QStringLiteral("体重"), QStringLiteral("体脂肪率")},
                        model::kAveragePeriods);
  weeklyGrid->setGeometry(2, 2, 296, 204);
  weeklyGrid->setColumnWidth(0, 136);
  weeklyGrid->setColumnWidth(1, 76);
  weeklyGrid->horizontalHeader()->setStretchLastSection(true);
  monthlyGrid =
      makeGrid(averagesTab, "Grd_Monthly", {QStringLiteral("月"), QStringLiteral("体重"), QStringLiteral("体脂肪率")},
               model::kAveragePeriods);
  monthlyGrid->setGeometry(302, 2, 262, 204);
  monthlyGrid->setColumnWidth(0, 90);
  monthlyGrid->setColumnWidth(1, 76);
  monthlyGrid->horizontalHeader()->setStretchLastSection(true);
  // Twelve periods and the header within the page.
  for (QTableWidget* grid : {weeklyGrid, monthlyGrid}) {
    grid->verticalHeader()->setMinimumSectionSize(kAverageRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kAverageRowHeight);
  }
  noAveragesLabel = new QLabel(kNoRecords, averagesTab);
  noAveragesLabel->setObjectName(QStringLiteral("Lbl_AveragesEmpty"));
  noAveragesLabel->setGeometry(4, 2, 556, 18);

  analysisTabs->addTab(rangeTab, QStringLiteral("グラフの期間"));
  analysisTabs->addTab(wholeDiaryTab, QStringLiteral("日記全体"));
  analysisTabs->addTab(averagesTab, QStringLiteral("週・月の平均"));

  dataGroup = new QGroupBox(QStringLiteral("データ"), this);
  dataGroup->setObjectName(QStringLiteral("Grp_Data"));
  dataGroup->setGeometry(579, 2, 152, 128);
  auto button = [this](const char* name, const QString& caption, int top) {
    auto* b = new QPushButton(caption, dataGroup);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(6, top, 140, 28);
    return b;
  };
  csvExportButton = button("Btn_CsvExport", QStringLiteral("CSV書き出し"), 22);
  csvImportButton = button("Btn_CsvImport", QStringLiteral("読み込み"), 56);
  restoreButton = button("Btn_Restore", QStringLiteral("バックアップから復元"), 90);
  connect(csvExportButton, &QPushButton::clicked, this, &AnalysisPage::exportCsvRequested);
  connect(csvImportButton, &QPushButton::clicked, this, &AnalysisPage::importRequested);
  connect(restoreButton, &QPushButton::clicked, this, &AnalysisPage::restoreRequested);
}

void AnalysisPage::refresh(const MainState& state, DayNumber firstDay, DayNumber lastDay) {
  const model::Measures measures(state.diary);
  const std::span<const model::DayRecord> records = measures.records();
  const model::DietPlan& plan = state.dietPlan;
  model::Goals goals;
  goals.weight = model::planNumber(plan.goalWeight);
  goals.fat = model::planNumber(plan.goalFat);
  goals.startWeight = model::planNumber(plan.startWeight);
  goals.startFat = model::planNumber(plan.startFat);
  analysis_ = model::analyse(records, firstDay, lastDay, goals);

  const int dw = planDecimals(plan.weightDecimals.value());
  const int df = planDecimals(plan.fatDecimals.value());
  showStatistics(analysis_.range, rangeSummaryLabel, rangeStatsGrid, dw, df);
  showStatistics(analysis_.whole, wholeSummaryLabel, wholeStatsGrid, dw, df);
  const bool none = analysis_.whole.empty();
  noAveragesLabel->setVisible(none);
  weeklyGrid->setVisible(!none);
  monthlyGrid->setVisible(!none);
  if (!none) {
    showAverages(analysis_.weeks, weeklyGrid, true, dw, df);
    showAverages(analysis_.months, monthlyGrid, false, dw, df);
  }
}

void AnalysisPage::showStatistics(const model::Statistics& s, QLabel* summary, QTableWidget* grid, int dw, int df) {
  if (s.empty()) {
    summary->setText(kNoRecords);
    grid->hide();
    return;
  }
  summary->setText(QStringLiteral("記録のある日 %1日 ／ 期間の日数 %2日（%3〜%4）")
                       .arg(s.recordDays)
                       .arg(s.rangeDays)
                       .arg(dateText(s.from), dateText(s.to)));
  grid->show();
  const model::MeasureStatistics* measures[] = {&s.weight, &s.fat};
  const int decimals[] = {dw, df};
  for (int c = 0; c < 2; ++c) {
    const model::MeasureStatistics& m = *measures[c];
    const int d = decimals[c];
    const QString cells[] = {
        dated(m.first, d),  dated(m.last, d),
        dated(m.lowest, d), dated(m.highest, d),
        number(m.mean, 2),  number(m.change, d, true),
        dated(m.trend, 2),  number(m.weeklyRate, 2, true),
        changesText(m),     m.days == 0 && !m.trend ? kNone : forecastText(m.forecast),
    };
    for (int r = 0; r < static_cast<int>(std::size(cells)); ++r) setCell(grid, r, c + 1, cells[r]);
  }
}

void AnalysisPage::showAverages(const std::vector<model::PeriodAverage>& periods, QTableWidget* grid, bool weekly,
                                int dw, int df) {
  for (int r = 0; r < static_cast<int>(periods.size()) && r < grid->rowCount(); ++r) {
    const model::PeriodAverage& p = periods[static_cast<size_t>(r)];
    const QDate first = dateFromDayNumber(p.first);
    setCell(grid, r, 0,
            weekly ? QStringLiteral("%1〜%2").arg(dateText(p.first),
                                                  dateFromDayNumber(p.last).toString(QStringLiteral("MM/dd")))
                   : first.toString(QStringLiteral("yyyy/MM")));
    setCell(grid, r, 1, number(p.weight, dw + 1));
    setCell(grid, r, 2, number(p.fat, df + 1));
  }
}

}  // namespace kumipo::ui
