#pragma once

#include <QImage>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "graph/axis_captions.h"
#include "graph/graph_inputs.h"
#include "graph/scale.h"
#include "graph/series.h"
#include "model/trend.h"
#include "service/diary_state.h"

namespace kumipo::graph {

// The main window's graph: the plot, the value-axis and date-axis panels with
// their captions, the calorie markers and the static labels of the axis area.
//
// The view reads the diary and the graph settings from the main window's
// state, and the graph-settings tab through `inputs` at the moment each redraw
// runs (limit texts, the pickers' dates, the background picture). It keeps the
// series of its last redraw itself. The caller owns the view; the widgets it
// creates are children of mainWindow.
class GraphView : public QObject {
 public:
  // Creates on mainWindow, at their exact positions: Img_Main (88,6,774x312,
  // shows its picture stretched), Pnl_VerticalAxle (8,6,80x312, no bevel),
  // Pnl_CrossAxle (88,317,774x70, sky blue), Lbl_WorFat (5,317), Lbl_Day
  // (73,324), Lbl_Calories_in (23,350), Lbl_Calories_out (23,374).
  // The pictures are painted at pixelRatio device pixels per pixel (the
  // screen's device pixel ratio when none is given), in the same coordinates
  // whatever the ratio.
  GraphView(const service::DiaryState& state, QWidget* mainWindow, std::function<GraphInputs()> inputs,
            std::function<qreal()> pixelRatio = {});
  ~GraphView() override;

  // Start-up: the plot gets the background, the first date-axis and
  // value-axis images get their pictures.
  void prepareStartup();

  // The plot takes a copy of picture (what start-up does with the chosen
  // background, and the graph-settings save before its redraw).
  void setPlotPicture(const QImage& picture);

  // The full redraw: both axes with their captions, the plot from a fresh copy
  // of the background, the line series by GraphVis (each with its goal line
  // under it and its trend line over it), the calorie bars, the sky-blue band.
  // Raises ConversionError when a limit text or a diary cell cannot be
  // converted; the steps done before stay done.
  void redraw();

  // Draws the plot again at the scales of the last redraw that drew it (the
  // axes stay as they are): what a changed diet plan or line setting needs,
  // whatever the limit edits hold now. Nothing before the first redraw.
  void redrawPlot();

  // The series of the last redraw.
  const Series& series() const { return series_; }
  // The picture of the plot (drawn in 774 x 312 coordinates) and of the date
  // axis, each at the device pixel ratio it was painted at.
  const QImage& plotPicture() const { return plot_; }
  const QImage& datePicture() const;

  QLabel* plotImage = nullptr;               // Img_Main
  QWidget* valueAxisPanel = nullptr;         // Pnl_VerticalAxle
  QWidget* dateAxisPanel = nullptr;          // Pnl_CrossAxle
  QLabel* unitsLabel = nullptr;              // Lbl_WorFat
  QLabel* dayLabel = nullptr;                // Lbl_Day
  QLabel* intakeLabel = nullptr;             // Lbl_Calories_in
  QLabel* expenditureLabel = nullptr;        // Lbl_Calories_out
  DateAxisImage* dateAxisImage = nullptr;    // Img_Cross, the current one
  ValueAxisImage* valueAxisImage = nullptr;  // Img_Vert, the current one

 private:
  void clearDateAxis();
  void clearValueAxis();
  void addCaptions(QWidget* panel, const std::vector<Tick>& ticks);
  void drawMeasure(model::Measure measure, const DateScale& dates, const ValueScale& values,
                   std::span<const model::DayRecord> trendRecords);
  void drawLine(const std::vector<ValuePoint>& points, const DateScale& dates, const ValueScale& values, int color);
  void drawTrend(const model::Trend& trend, const DateScale& dates, const ValueScale& values, int color);
  void drawGoal(std::optional<double> goal, const ValueScale& values, int color);
  void drawBars(const std::vector<LevelMark>& marks, const DateScale& dates, Calories calories);
  // The scales the plot was last drawn at.
  struct PlotScales {
    DateScale dates;
    ValueScale weight, fat;
  };
  void drawPlot(const GraphInputs& in, const PlotScales& scales);
  void showPlot();
  void ensurePlotCanvas();
  // A picture at the current ratio: each pixel becomes a block of device
  // pixels (the same picture at ratio 1).
  QImage atRatio(const QImage& picture) const;

  const service::DiaryState& state_;
  std::function<GraphInputs()> inputs_;
  std::function<qreal()> pixelRatio_;
  qreal ratio_ = 1.0;  // of the redraw running or last run
  QImage plot_;
  Series series_;
  std::optional<PlotScales> plotScales_;
};

}  // namespace kumipo::graph
