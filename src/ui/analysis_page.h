#pragma once

#include <QWidget>

#include "model/statistics.h"
#include "service/diary_state.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace kumipo::ui {

// The page "分析" of the main window's page control: the statistics of the
// graph's range and of the whole diary, the trend, the weekly rate and the goal
// forecast of weight and body fat, the weekly and monthly averages, and the
// group "データ" with the buttons of the import, export and restore actions.
// The page only shows figures; the owner refreshes it after every change of
// the diary, the graph settings or the diet plan, and carries out the buttons'
// requests.
class AnalysisPage : public QWidget {
  Q_OBJECT
 public:
  explicit AnalysisPage(QWidget* parent = nullptr);
  ~AnalysisPage() override;

  // Recomputes everything from the diary and the diet plan of state, for the
  // days from firstDay to lastDay (both included).
  void refresh(const service::DiaryState& state, DayNumber firstDay, DayNumber lastDay);

  // The figures last shown.
  const model::Analysis& analysis() const { return analysis_; }

  // Controls; each keeps its control name as its objectName (Pg_Analysis,
  // Grd_RangeStats, Btn_CsvExport...).
  QTabWidget* analysisTabs;
  QWidget *rangeTab, *wholeDiaryTab, *averagesTab;
  QLabel *rangeSummaryLabel, *wholeSummaryLabel, *noAveragesLabel;
  QTableWidget *rangeStatsGrid, *wholeStatsGrid, *weeklyGrid, *monthlyGrid;
  QGroupBox* dataGroup;
  QPushButton *csvExportButton, *csvImportButton, *restoreButton;
  QPushButton *printButton, *pdfButton;  // "印刷", "PDF保存" in the group データ
  // The group "身長・BMI": the height (cm), the BMI of the newest weight and
  // of the trend with its class, and the standard weight.
  QGroupBox* bodyGroup;
  QLineEdit* heightEdit;
  QLabel *heightLabel, *heightUnitLabel, *latestBmiLabel, *trendBmiLabel, *standardWeightLabel;

 signals:
  // The user pressed "CSV書き出し", "読み込み" or "バックアップから復元".
  void exportCsvRequested();
  void importRequested();
  void restoreRequested();
  // The user pressed "印刷" or "PDF保存".
  void printRequested();
  void pdfRequested();
  // The user left the height field with a height the diary takes (100 to
  // 250 cm) or with nothing (no height); text is what they typed, trimmed.
  void heightEntered(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildReportAndBodyControls();
  void checkHeight();
  void showBody(const service::DiaryState& state);
  void showStatistics(const model::Statistics& s, QLabel* summary, QTableWidget* grid, int decimalsW, int decimalsF);
  void showAverages(const std::vector<model::PeriodAverage>& periods, QTableWidget* grid, bool weekly, int decimalsW,
                    int decimalsF);

  model::Analysis analysis_;
  QString storedHeight_;  // the height in effect, as its text
};

}  // namespace kumipo::ui
