#pragma once

#include <QWidget>
#include <optional>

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

  // The page's controls; each keeps its control name as its objectName
  // (Pg_Analysis, Grd_RangeStats, Btn_CsvExport...).
  struct Controls {
    QTabWidget* analysisTabs = nullptr;
    QWidget *rangeTab = nullptr, *wholeDiaryTab = nullptr, *averagesTab = nullptr;
    QLabel *rangeSummaryLabel = nullptr, *wholeSummaryLabel = nullptr, *noAveragesLabel = nullptr;
    QTableWidget *rangeStatsGrid = nullptr, *wholeStatsGrid = nullptr, *weeklyGrid = nullptr, *monthlyGrid = nullptr;
    QGroupBox* dataGroup = nullptr;
    QPushButton *csvExportButton = nullptr, *csvImportButton = nullptr, *restoreButton = nullptr;
    QPushButton *printButton = nullptr, *pdfButton = nullptr;  // "印刷", "PDF保存" in the group データ
    // The group "身長・BMI": the height (cm), the BMI of the newest weight
    // and of the trend with its class, and the standard weight.
    QGroupBox* bodyGroup = nullptr;
    QLineEdit* heightEdit = nullptr;
    QLabel *heightLabel = nullptr, *heightUnitLabel = nullptr, *latestBmiLabel = nullptr, *trendBmiLabel = nullptr,
           *standardWeightLabel = nullptr;
  };
  // The controls are made when the page first shows (nobody sees them
  // before), or here when they are asked for earlier; they show the figures
  // of the last refresh.
  const Controls& controls();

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
  void showEvent(QShowEvent* event) override;

 private:
  void ensureBuilt();
  void buildControls();
  void buildReportAndBodyControls();
  void showFigures();
  void checkHeight();
  void showBody();
  void showStatistics(const model::Statistics& s, QLabel* summary, QTableWidget* grid, int decimalsW, int decimalsF);
  void showAverages(const std::vector<model::PeriodAverage>& periods, QTableWidget* grid, bool weekly, int decimalsW,
                    int decimalsF);

  Controls c_;
  bool built_ = false;
  // What the last refresh shows.
  model::Analysis analysis_;
  int weightDecimals_ = 0, fatDecimals_ = 0;
  std::optional<double> heightCm_;
  QString storedHeight_;  // the height in effect, as its text
};

}  // namespace kumipo::ui
