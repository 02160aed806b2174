#pragma once

#include <QImage>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "graph/axis_captions.h"
#include "graph/graph_inputs.h"
#include "model/main_state.h"
#include "model/trend.h"

namespace kumipo::graph {

// The main window's graph: the plot, the value-axis and date-axis panels with
// their captions, the calorie markers and the static labels of the axis area.
//
// The view works on the main window's state and reads the graph-settings
// tab through `inputs` at the moment each step needs it (limit texts, the
// pickers' dates, the background picture). The caller owns the view; the
// widgets it creates are children of mainWindow.
class GraphView : public QObject {
 public:
  // Creates on mainWindow, at their exact positions: Img_Main (88,6,774x312,
  // shows its picture stretched), Pnl_VerticalAxle (8,6,80x312, no bevel),
  // Pnl_CrossAxle (88,317,774x70, sky blue), Lbl_WorFat (5,317), Lbl_Day
  // (73,324), Lbl_Calories_in (23,350), Lbl_Calories_out (23,374).
  GraphView(MainState& state, QWidget* mainWindow, std::function<GraphInputs()> inputs);
  ~GraphView() override;

  // Start-up: Img_Main gets the background, the first date-axis and
  // value-axis images get their pictures.
  void PrepareStartup();

  // Img_Main takes a copy of picture (what start-up does with the chosen
  // background, and the graph-settings save before its redraw).
  void SetPlotPicture(const QImage& picture);

  // The full redraw: axes and captions, the plot from a fresh copy of the
  // background, the line series by GraphVis, the calorie markers, the
  // sky-blue band. Raises ConversionError when a limit text or a diary cell
  // cannot be converted; the steps done before stay done.
  void GraphAllView();

  void CrossAxleClear();
  void SetDailyLogic();
  void VertAxleClear();
  void SetWeightLogic();
  void SetFatLogic();
  bool GetCaptionX(int mode, QString& caption, double date);
  bool GetCaptionY_W(int mode, QString& caption, double value);
  bool GetCaptionY_F(int mode, QString& caption, double value);

  void SetGraphView_W();
  void SetGraphView_F();
  // The trend of the whole diary over the graph's range: a 1-pixel line in the
  // series colour lightened halfway to white. Drawn after the day line.
  void SetTrendView_W();
  void SetTrendView_F();
  // The goal of the diet plan (GoalW, GoalF) as a dotted 1-pixel row in the
  // series colour, when it lies within the series' limits. Drawn before the
  // day line, which shows the plot.
  void SetGoalView_W();
  void SetGoalView_F();

  void SetGraphView_CalIn();
  void SetGraphView_CalOut();

  // The picture of Img_Main (drawn in 774 x 312 coordinates) and of Img_Cross.
  const QImage& plotPicture() const { return plot_; }
  const QImage& crossPicture() const;

  QLabel* Img_Main = nullptr;
  QWidget* Pnl_VerticalAxle = nullptr;
  QWidget* Pnl_CrossAxle = nullptr;
  QLabel* Lbl_WorFat = nullptr;
  QLabel* Lbl_Day = nullptr;
  QLabel* Lbl_Calories_in = nullptr;
  QLabel* Lbl_Calories_out = nullptr;
  DateAxisImage* Img_Cross = nullptr;  // the current date-axis image
  ValueAxisImage* Img_Vert = nullptr;  // the current value-axis image

 private:
  void drawLineSeries(const QStringList& values, const QStringList& dates, const QString& up, const QString& down,
                      int color);
  void drawTrend(model::Measure measure, const QString& up, const QString& down, int color);
  void drawGoal(const QString& goal, const QString& up, const QString& down, int color);
  void drawCalorieSeries(const QStringList& levels, const QStringList& dates, bool intake);
  void showPlot();
  int dateX(int dayCount, int dayNumber, int width);
  void ensurePlotCanvas();

  MainState& state_;
  std::function<GraphInputs()> inputs_;
  QImage plot_;
  std::vector<int> xMemo_;  // x by day number for xMemoDayCount_ and xMemoWidth_; -1 not yet known
  int xMemoDayCount_ = -1;
  int xMemoWidth_ = -1;
  // The diary's measures, read once per redraw for both trend lines.
  std::optional<std::vector<model::DayRecord>> redrawRecords_;
};

}  // namespace kumipo::graph
