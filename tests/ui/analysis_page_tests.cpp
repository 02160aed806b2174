#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "service/diary_state.h"
#include "test_support.h"
#include "ui/analysis_page.h"

namespace kumipo::ui {
namespace {

double serial(int y, int m, int d) { return static_cast<double>(dayNumberFromDate(QDate(y, m, d))); }

struct Row {
  double date;
  Cell weight, fat;
};

void setDiary(service::DiaryState& s, const std::vector<Row>& rows) {
  std::vector<std::vector<Cell>> cells;
  for (const Row& r : rows) cells.push_back({Cell::date(r.date), r.weight, r.fat});
  s.diary = kumipo::testing::diaryOfCells(cells);
}

QString cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

enum StatRow { First, Last, Lowest, Highest, Mean, Change, TrendNow, Rate, Changes, Forecast };

class AnalysisPageTest : public ::testing::Test {
 protected:
  AnalysisPageTest() {
    page.resize(734, 247);
    state.dietPlan.goalWeight = QStringLiteral("69");
    state.dietPlan.startWeight = QStringLiteral("72");
    state.dietPlan.fatDecimals = 1;  // two decimals for body fat
  }
  // 2026/03/02 70 kg 25 %, 03/03 71 kg, 03/06 68 kg 24 %: the trend of weight
  // ends at 69.7829 falling 0.05532 a day, 14.15 days above the goal 69.
  void fiveDays() {
    setDiary(state, {{serial(2026, 3, 2), Cell::number(70), Cell::number(25)},
                     {serial(2026, 3, 3), Cell::number(71), Cell()},
                     {serial(2026, 3, 6), Cell::number(68), Cell::number(24)}});
  }

  service::DiaryState state;
  AnalysisPage page;
};

TEST_F(AnalysisPageTest, ShowsTheFiguresOfTheRangeAndTheWholeDiary) {
  fiveDays();
  page.refresh(state, serial(2026, 3, 3), serial(2026, 3, 9));

  EXPECT_EQ(page.controls().rangeSummaryLabel->text(),
            QStringLiteral("記録のある日 2日 ／ 期間の日数 7日（2026/03/03〜2026/03/09）"));
  EXPECT_EQ(page.controls().wholeSummaryLabel->text(),
            QStringLiteral("記録のある日 3日 ／ 期間の日数 5日（2026/03/02〜2026/03/06）"));

  const QTableWidget* g = page.controls().wholeStatsGrid;
  struct Expect {
    int row;
    const char* weight;
    const char* fat;
  } expected[] = {
      {First, "70.0（2026/03/02）", "25.00（2026/03/02）"},
      {Last, "68.0（2026/03/06）", "24.00（2026/03/06）"},
      {Lowest, "68.0（2026/03/06）", "24.00（2026/03/06）"},
      {Highest, "71.0（2026/03/03）", "25.00（2026/03/02）"},
      {Mean, "69.67", "24.50"},
      {Change, "-2.0", "-1.00"},
      {TrendNow, "69.78（2026/03/06）", "24.77（2026/03/06）"},
      {Rate, "-0.39", "-0.40"},
      {Changes, "7日 － / 30日 － / 90日 －", "7日 － / 30日 － / 90日 －"},
      {Forecast, "2026/03/20（14日後）", "予測できません（目標なし）"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.row);
    EXPECT_EQ(cell(g, e.row, 1), QString::fromUtf8(e.weight));
    EXPECT_EQ(cell(g, e.row, 2), QString::fromUtf8(e.fat));
  }
  EXPECT_EQ(cell(g, First, 0), QStringLiteral("最初"));
  // The range: its own first day, the trend smoothed from the day before it.
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, First, 1), QStringLiteral("71.0（2026/03/03）"));
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, TrendNow, 1), QStringLiteral("69.78（2026/03/06）"));
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, First, 2), QStringLiteral("24.00（2026/03/06）"));

  // Averages, newest period first: the week from Monday 03/02 and March.
  EXPECT_EQ(cell(page.controls().weeklyGrid, 0, 0), QStringLiteral("2026/03/02〜03/08"));
  EXPECT_EQ(cell(page.controls().weeklyGrid, 0, 1), QStringLiteral("69.67"));
  EXPECT_EQ(cell(page.controls().weeklyGrid, 0, 2), QStringLiteral("24.500"));
  EXPECT_EQ(cell(page.controls().weeklyGrid, 1, 1), QStringLiteral("－"));
  EXPECT_EQ(cell(page.controls().monthlyGrid, 0, 0), QStringLiteral("2026/03"));
  EXPECT_EQ(cell(page.controls().monthlyGrid, 11, 0), QStringLiteral("2025/04"));

  // The goal already passed, as seen from the plan's start weight.
  state.dietPlan.goalWeight = QStringLiteral("70");
  page.refresh(state, serial(2026, 3, 3), serial(2026, 3, 9));
  EXPECT_EQ(cell(g, Forecast, 1), QStringLiteral("目標達成"));
}

TEST_F(AnalysisPageTest, NoRecordsInTheDiaryOrInTheRange) {
  page.refresh(state, serial(2026, 3, 1), serial(2026, 3, 31));
  EXPECT_EQ(page.controls().rangeSummaryLabel->text(), QStringLiteral("記録がありません"));
  EXPECT_EQ(page.controls().wholeSummaryLabel->text(), QStringLiteral("記録がありません"));
  EXPECT_TRUE(page.controls().rangeStatsGrid->isHidden());
  EXPECT_TRUE(page.controls().wholeStatsGrid->isHidden());
  EXPECT_FALSE(page.controls().noAveragesLabel->isHidden());
  EXPECT_TRUE(page.controls().weeklyGrid->isHidden());

  fiveDays();
  page.refresh(state, serial(2026, 4, 1), serial(2026, 4, 30));
  EXPECT_EQ(page.controls().rangeSummaryLabel->text(), QStringLiteral("記録がありません"));
  EXPECT_TRUE(page.controls().rangeStatsGrid->isHidden());
  EXPECT_FALSE(page.controls().wholeStatsGrid->isHidden());
  EXPECT_TRUE(page.controls().noAveragesLabel->isHidden());

  // Records that hold neither measure: days with a record, but no figures.
  setDiary(state, {{serial(2026, 3, 2), Cell(), Cell::number(0)}});
  page.refresh(state, serial(2026, 3, 1), serial(2026, 3, 31));
  EXPECT_EQ(page.analysis().range.recordDays, 1);
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, Mean, 1), QStringLiteral("－"));
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, Forecast, 1), QStringLiteral("－"));
}

// What the page shows on each of its tabs: every label, field, button and
// grid cell that is not hidden, one line each.
std::string shownOn(QWidget& page) {
  QStringList shown;
  for (QWidget* w : page.findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) text = button->text();
    if (auto* grid = qobject_cast<QTableWidget*>(w))
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) text += cell(grid, r, c) + QLatin1Char('|');
    shown << w->objectName() + (w->isHidden() ? QStringLiteral(" hidden") : ": " + text);
  }
  return shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AnalysisPageTest, ControlsAreMadeOnTheFirstShowWithTheFiguresOfTheLastRefresh) {
  // Each case refreshes a page made at once and a page not shown yet alike.
  struct Case {
    const char* name;
    std::function<void(AnalysisPage&)> refreshes;
  } cases[] = {
      {"figures and a height",
       [&](AnalysisPage& p) {
         p.refresh(state, serial(2026, 4, 1), serial(2026, 4, 30));  // nothing in the range
         fiveDays();
         state.body.height = QStringLiteral("170");
         p.refresh(state, serial(2026, 3, 3), serial(2026, 3, 9));
       }},
      {"figures, then an emptied diary and no height",
       [&](AnalysisPage& p) {
         fiveDays();
         state.body.height = QStringLiteral("170");
         p.refresh(state, serial(2026, 3, 3), serial(2026, 3, 9));
         setDiary(state, {});
         state.body.height = QString();
         p.refresh(state, serial(2026, 3, 3), serial(2026, 3, 9));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const service::DiaryState start = state;
    AnalysisPage made, later;
    made.controls();
    c.refreshes(made);
    state = start;
    c.refreshes(later);
    EXPECT_TRUE(later.findChildren<QWidget*>().isEmpty());  // nothing made before it shows
    state = start;

    for (AnalysisPage* p : {&made, &later}) p->resize(734, 247);
    made.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made));
    const QImage madeLooks = made.grab().toImage();
    made.hide();
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_EQ(shownOn(later), shownOn(made));
    EXPECT_EQ(later.grab().toImage(), madeLooks);
    later.hide();
  }
}

TEST_F(AnalysisPageTest, DataButtonsOnlyAskTheirOwner) {
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_EQ(page.controls().dataGroup->title(), QStringLiteral("データ"));
  struct Button {
    const char* name;
    const char* caption;
    void (AnalysisPage::*signal)();
  } buttons[] = {
      {"Btn_CsvExport", "CSV書き出し", &AnalysisPage::exportCsvRequested},
      {"Btn_CsvImport", "読み込み", &AnalysisPage::importRequested},
      {"Btn_Restore", "バックアップから復元", &AnalysisPage::restoreRequested},
  };
  QSignalSpy exportSpy(&page, &AnalysisPage::exportCsvRequested);
  QSignalSpy importSpy(&page, &AnalysisPage::importRequested);
  QSignalSpy restoreSpy(&page, &AnalysisPage::restoreRequested);
  QSignalSpy* spies[] = {&exportSpy, &importSpy, &restoreSpy};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(buttons[i].name);
    auto* b = page.findChild<QPushButton*>(QString::fromLatin1(buttons[i].name));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget(), page.controls().dataGroup);
    EXPECT_EQ(b->text(), QString::fromUtf8(buttons[i].caption));
    QTest::mouseClick(b, Qt::LeftButton);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(spies[k]->count(), k <= i ? 1 : 0) << k;
  }
}

TEST_F(AnalysisPageTest, EverythingFitsThePageUncut) {
  // Long texts: a ten-year diary, a goal too far away and changes everywhere.
  std::vector<Row> rows;
  for (int i = 0; i < 3650; ++i)
    rows.push_back({serial(2016, 1, 1) + i, Cell::number(100.25 - i * 0.001), Cell::number(33.3 + (i % 5) * 0.01)});
  setDiary(state, rows);
  state.dietPlan.goalWeight = QStringLiteral("50");
  state.dietPlan.goalFat = QStringLiteral("10");
  state.dietPlan.weightDecimals = 1;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.refresh(state, serial(2016, 1, 1), serial(2025, 12, 31));
  EXPECT_EQ(cell(page.controls().rangeStatsGrid, Forecast, 1), QStringLiteral("予測できません（3年より先）"));

  for (QWidget* w :
       {static_cast<QWidget*>(page.controls().analysisTabs), static_cast<QWidget*>(page.controls().dataGroup)})
    EXPECT_TRUE(page.rect().contains(w->geometry())) << w->objectName().toStdString();
  for (QPushButton* b : page.controls().dataGroup->findChildren<QPushButton*>()) {
    EXPECT_TRUE(page.controls().dataGroup->rect().contains(b->geometry()));
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
  }
  for (int i = 0; i < page.controls().analysisTabs->count(); ++i) {
    page.controls().analysisTabs->setCurrentIndex(i);
    for (QTableWidget* grid : page.controls().analysisTabs->widget(i)->findChildren<QTableWidget*>()) {
      SCOPED_TRACE(grid->objectName().toStdString());
      const QRect area = grid->parentWidget()->rect(), box = grid->geometry();
      EXPECT_TRUE(area.contains(box)) << area.height() << " high, grid to " << box.bottom();
      EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0)  // every row in view
          << grid->horizontalHeader()->height() << " + " << grid->rowCount() << " x " << grid->rowHeight(0);
      const QFontMetrics fm(grid->font());
      for (int c = 0; c < grid->columnCount(); ++c) {
        const int width = grid->columnWidth(c);
        const QString header = grid->horizontalHeaderItem(c)->text();
        EXPECT_LE(fm.horizontalAdvance(header) + 8, width) << header.toStdString();
        for (int r = 0; r < grid->rowCount(); ++r)
          EXPECT_LE(fm.horizontalAdvance(cell(grid, r, c)) + 8, width) << cell(grid, r, c).toStdString();
      }
    }
    for (QLabel* label : page.controls().analysisTabs->widget(i)->findChildren<QLabel*>())
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
  }
}

}  // namespace
}  // namespace kumipo::ui
