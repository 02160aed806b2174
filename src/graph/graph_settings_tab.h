#pragma once

#include <QImage>
#include <QWidget>

#include "graph/graph_inputs.h"
#include "service/diary_state.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kumipo::widgets {
class ColorBox;
class RadioGroup;
}  // namespace kumipo::widgets

namespace kumipo::service {
class DiaryService;
}

namespace kumipo::graph {

// The page "グラフ設定" of the main window's page control: limits, date range,
// series choice, line colours, background and mascot choice. The handlers
// check each change and hand the settings to the diary service; only the
// save button has the settings file written and asks for a redraw.
class GraphSettingsTab : public QWidget {
  Q_OBJECT
 public:
  explicit GraphSettingsTab(service::DiaryService& service, QWidget* parent = nullptr);
  ~GraphSettingsTab() override;

  // Settings -> controls (start-up). Runs no handler.
  void showSettings();
  // Loads background picture number into the preview; a missing file shows
  // "画像ファイルが存在しません。" and keeps the preview as it was.
  void loadBackground(int number);

  // What a redraw reads: the limit edits' current texts, the pickers' days,
  // the preview's picture.
  GraphInputs graphInputs() const;
  // The preview's picture (null until one is loaded).
  const QImage& backgroundPicture() const { return backgroundPicture_; }

  // Controls; each keeps its objectName (given beside it in the constructor).
  QLabel *upperWeightLimitLabel, *lowerWeightLimitLabel, *upperFatLimitLabel, *lowerFatLimitLabel;
  QLineEdit *upperWeightLimitEdit, *lowerWeightLimitEdit, *upperFatLimitEdit, *lowerFatLimitEdit;
  QToolButton *upperWeightUpButton, *upperWeightDownButton, *lowerWeightUpButton, *lowerWeightDownButton;
  QToolButton *upperFatUpButton, *upperFatDownButton, *lowerFatUpButton, *lowerFatDownButton;
  QLabel *weightUnitLabel, *fatUnitLabel;
  widgets::RadioGroup* seriesGroup;
  QLabel *firstDayLabel, *lastDayLabel;
  QDateEdit *firstDayPicker, *lastDayPicker;
  QLabel *lineColorLabel, *weightColorLabel, *fatColorLabel;
  widgets::ColorBox *weightColorBox, *fatColorBox;
  widgets::RadioGroup* mascotGroup;
  QLabel* backgroundLabel;
  QComboBox* backgroundCombo;
  QLabel* backgroundPreview;  // picture stretched
  QPushButton* saveButton;
  QCheckBox *trendLinesCheck, *goalLinesCheck;  // "トレンド線", "目標線"
  QLabel* periodLabel;                          // "期間"
  QComboBox* periodCombo;                       // 1か月, 3か月, 6か月, 1年, 全期間: sets both pickers

 signals:
  // The save, in order: the plot takes the preview's picture, the settings
  // are written, then the graph is redrawn.
  void backgroundChosen(const QImage& picture);
  void redrawRequested();

 public slots:
  // Each runs on the user's action, inside the error boundary.
  void checkUpperWeightLimit();
  void checkLowerWeightLimit();
  void checkUpperFatLimit();
  void checkLowerFatLimit();
  void raiseUpperWeightLimit();
  void lowerUpperWeightLimit();
  void raiseLowerWeightLimit();
  void lowerLowerWeightLimit();
  void raiseUpperFatLimit();
  void lowerUpperFatLimit();
  void raiseLowerFatLimit();
  void lowerLowerFatLimit();
  void chooseSeries();
  void checkFirstDay();
  void checkLastDay();
  void chooseWeightColor();
  void chooseFatColor();
  void chooseMascot();
  void chooseBackground();
  void chooseTrendLines();
  void chooseGoalLines();
  void choosePeriod();
  void save();
  // Hands the settings as changed to the service.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildPeriodChoice();
  void connectHandlers();
  void showPicture(const QImage& picture);

  service::DiaryService& service_;
  // The settings as the tab shows and changes them; every change is handed
  // to the service (edited()), which writes them at the save.
  model::GraphSettings settings_;
  QImage backgroundPicture_;
};

}  // namespace kumipo::graph
