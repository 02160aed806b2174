#include "graph/graph_view.h"

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "graph/axis_backgrounds.h"
#include "graph/axis_ticks.h"
#include "model/records_from_table.h"
#include "model/statistics.h"
#include "platform/ui_style.h"
#include "widgets/color_box.h"
#include "widgets/placed.h"

namespace kumipo::graph {
namespace {

const QColor kSkyBlue = platform::skyBlue();  // 0xF0CAA6 as a colour value
const QColor kIntakeRed(255, 0, 0);           // clRed
const QColor kExpenditureBlue(0, 0, 255);     // clBlue

QLabel* makeStaticLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int pixelSize) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(platform::tahomaPixels(pixelSize));
  label->setMargin(0);
  label->setIndent(0);
  label->setContentsMargins(0, 0, 0, 0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->move(left, top);
  label->resize(label->sizeHint());
  return label;
}

// The size of a picture in the coordinates it is painted in.
QSize logicalSize(const QImage& canvas) { return canvas.deviceIndependentSize().toSize(); }

// Fills the rectangle (l, t)-(r, b): columns l..r-1, rows t..b-1, clipped to
// the canvas. Coordinates may lie far outside; nothing is clamped, only cut.
void fillClipped(QPainter& painter, const QImage& canvas, long long l, long long t, long long r, long long b,
                 const QColor& color) {
  const QSize size = logicalSize(canvas);
  l = std::max(l, 0LL);
  t = std::max(t, 0LL);
  r = std::min(r, static_cast<long long>(size.width()));
  b = std::min(b, static_cast<long long>(size.height()));
  if (l >= r || t >= b) return;
  painter.fillRect(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)),
                   color);
}

}  // namespace

GraphView::GraphView(const service::DiaryState& state, QWidget* mainWindow, std::function<GraphInputs()> inputs,
                     std::function<qreal()> pixelRatio)
    : state_(state), inputs_(std::move(inputs)), pixelRatio_(std::move(pixelRatio)) {
  plotImage = widgets::placed<QLabel>(mainWindow, "Img_Main", 88, 6, 774, 312);
  plotImage->setScaledContents(true);
  plotImage->setMargin(0);
  plotImage->setContentsMargins(0, 0, 0, 0);

  valueAxisPanel = widgets::placed<QWidget>(mainWindow, "Pnl_VerticalAxle", 8, 6, 80, 312);

  dateAxisPanel = widgets::placed<QWidget>(mainWindow, "Pnl_CrossAxle", 88, 317, 774, 70);
  QPalette crossPalette = dateAxisPanel->palette();
  crossPalette.setColor(QPalette::Window, kSkyBlue);
  dateAxisPanel->setPalette(crossPalette);
  dateAxisPanel->setAutoFillBackground(true);

  unitsLabel = makeStaticLabel(mainWindow, "Lbl_WorFat", QStringLiteral("  ％        kg"), 5, 317, 13);
  unitsLabel->resize(std::max(68, unitsLabel->width()), std::max(16, unitsLabel->height()));
  dayLabel = makeStaticLabel(mainWindow, "Lbl_Day", QStringLiteral("日"), 73, 324, 13);
  dayLabel->resize(std::max(15, dayLabel->width()), std::max(16, dayLabel->height()));
  intakeLabel = makeStaticLabel(mainWindow, "Lbl_Calories_in", QStringLiteral("摂取カロリー"), 23, 350, 11);
  expenditureLabel = makeStaticLabel(mainWindow, "Lbl_Calories_out", QStringLiteral("消費カロリー"), 23, 374, 11);
}

GraphView::~GraphView() = default;

const QImage& GraphView::datePicture() const {
  static const QImage none;
  return dateAxisImage ? dateAxisImage->picture() : none;
}

void GraphView::showPlot() {
  if (plot_.isNull()) {
    plotImage->clear();
  } else {
    plotImage->setPixmap(QPixmap::fromImage(plot_));
  }
  if (plotImage->isVisible()) plotImage->repaint();
}

void GraphView::ensurePlotCanvas() {
  if (!plot_.isNull()) return;
  plot_ = QImage(plotImage->size() * ratio_, QImage::Format_RGB32);
  plot_.setDevicePixelRatio(ratio_);
  plot_.fill(Qt::white);
}

QImage GraphView::atRatio(const QImage& picture) const {
  if (picture.isNull()) return {};
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  if (ratio_ == 1.0) return out;
  out = out.scaled(picture.size() * ratio_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  out.setDevicePixelRatio(ratio_);
  return out;
}

void GraphView::setPlotPicture(const QImage& picture) {
  ratio_ = pixelRatio_ ? pixelRatio_() : plotImage->devicePixelRatioF();
  plot_ = atRatio(picture);
  showPlot();
}

void GraphView::prepareStartup() {
  setPlotPicture(inputs_().background);

  delete dateAxisImage;
  dateAxisImage = new DateAxisImage(dateAxisPanel);
  dateAxisImage->setPicture(atRatio(axisBackgrounds().dateAxis()));
  delete valueAxisImage;
  valueAxisImage = new ValueAxisImage(valueAxisPanel);
  valueAxisImage->setPicture(axisBackgrounds().lightValueAxis());
}

void GraphView::redraw() {
  ratio_ = pixelRatio_ ? pixelRatio_() : plotImage->devicePixelRatioF();
  const GraphInputs in = inputs_();
  clearDateAxis();
  addCaptions(dateAxisPanel, dateTicks(in.firstDay, in.lastDay, plotImage->width()));
  clearValueAxis();
  // The weight axis is captioned before the body-fat limits are read: a
  // body-fat limit that is not a number leaves the weight captions shown.
  const ValueScale weightScale = valueScaleOf(in.upperWeightText, in.lowerWeightText, plotImage->height());
  addCaptions(valueAxisPanel, valueTicks(TickAxis::Weight, weightScale));
  const ValueScale fatScale = valueScaleOf(in.upperFatText, in.lowerFatText, plotImage->height());
  addCaptions(valueAxisPanel, valueTicks(TickAxis::Fat, fatScale));

  plotScales_ = PlotScales{DateScale(in.firstDay, in.lastDay, plotImage->width()), weightScale, fatScale};
  drawPlot(in, *plotScales_);

  for (const Calories calories : {Calories::Intake, Calories::Expenditure}) {
    std::vector<LevelMark>& marks = calories == Calories::Intake ? series_.intake : series_.expenditure;
    marks = selectLevels(state_.diary, calories, in.firstDay, in.lastDay);
    drawBars(marks, DateScale(in.firstDay, in.lastDay, plotImage->width()), calories);
  }

  // The sky-blue band between the two rows of bars, drawn over them.
  QImage& cross = dateAxisImage->picture();
  {
    QPainter painter(&cross);
    fillClipped(painter, cross, 0, 45, 774, 47, kSkyBlue);
  }
  dateAxisImage->update();
}

void GraphView::redrawPlot() {
  if (!plotScales_) return;
  ratio_ = pixelRatio_ ? pixelRatio_() : plotImage->devicePixelRatioF();
  drawPlot(inputs_(), *plotScales_);
}

void GraphView::drawPlot(const GraphInputs& in, const PlotScales& scales) {
  plot_ = atRatio(in.background);
  {
    // The plot shows once its lines are drawn, and also when a series stops
    // the redraw half-way: what was drawn before it stays on screen.
    struct ShowWhenDone {
      GraphView* view;
      ~ShowWhenDone() { view->showPlot(); }
    } show{this};

    // The diary's measures, read once for both trend lines.
    std::optional<model::Measures> measures;
    if (state_.graph.showsTrendLines()) measures.emplace(state_.diary);
    const std::span<const model::DayRecord> trendRecords =
        measures ? measures->records() : std::span<const model::DayRecord>();
    if (state_.graph.series() != model::ShownSeries::Fat)
      drawMeasure(model::Measure::Weight, scales.dates, scales.weight, trendRecords);
    if (state_.graph.series() != model::ShownSeries::Weight)
      drawMeasure(model::Measure::Fat, scales.dates, scales.fat, trendRecords);
  }
}

// ---------------------------------------------------------------- axes

void GraphView::clearDateAxis() {
  delete dateAxisImage;
  dateAxisImage = nullptr;
  qDeleteAll(dateAxisPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  dateAxisImage = new DateAxisImage(dateAxisPanel);
  dateAxisImage->setPicture(atRatio(axisBackgrounds().dateAxis()));
}

void GraphView::clearValueAxis() {
  delete valueAxisImage;
  valueAxisImage = nullptr;
  qDeleteAll(valueAxisPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  valueAxisImage = new ValueAxisImage(valueAxisPanel);
  valueAxisImage->setPicture(axisBackgrounds().lightValueAxis());
}

void GraphView::addCaptions(QWidget* panel, const std::vector<Tick>& ticks) {
  for (const Tick& tick : ticks)
    makeCaption(panel, tick, state_.graph.weightLineColor.value(), state_.graph.fatLineColor.value());
}

// ---------------------------------------------------------------- plotting

void GraphView::drawMeasure(model::Measure measure, const DateScale& dates, const ValueScale& values,
                            std::span<const model::DayRecord> trendRecords) {
  const bool weight = measure == model::Measure::Weight;
  std::vector<ValuePoint>& points = weight ? series_.weight : series_.fat;
  points = selectValues(state_.diary, measure, dates.start, dates.end);

  const int color = weight ? state_.graph.weightLineColor.value() : state_.graph.fatLineColor.value();
  // The goal line lies under the day line, the trend line over it.
  if (state_.graph.showsGoalLines())
    drawGoal(model::planNumber(weight ? state_.dietPlan.goalWeight : state_.dietPlan.goalFat), values, color);
  drawLine(points, dates, values, color);
  if (state_.graph.showsTrendLines()) drawTrend(model::computeTrend(trendRecords, measure), dates, values, color);
}

void GraphView::drawLine(const std::vector<ValuePoint>& points, const DateScale& dates, const ValueScale& values,
                         int color) {
  auto at = [&](const ValuePoint& p) { return QPoint(dateToX(dates, p.day), valueToY(values, plottedValue(p.value))); };

  ensurePlotCanvas();
  const QColor qcolor = widgets::colorFromValue(color);
  {
    QPainter painter(&plot_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QPen pen(qcolor);
    pen.setWidth(2);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(qcolor);
    // The 4 x 4 square of a point: columns x - 2 to x + 1, rows y - 2 to y + 1.
    auto square = [&](const QPoint& p) {
      fillClipped(painter, plot_, static_cast<long long>(p.x()) - 2, static_cast<long long>(p.y()) - 2,
                  static_cast<long long>(p.x()) + 2, static_cast<long long>(p.y()) + 2, qcolor);
    };
    if (points.size() == 1) {
      square(at(points.front()));
    } else if (points.size() >= 2) {
      QPoint p = at(points.front());
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        square(p);
        const QPoint next = at(points[i + 1]);
        painter.drawLine(p, next);
        p = next;
      }
      square(p);
    }
  }
}

void GraphView::drawTrend(const model::Trend& trend, const DateScale& dates, const ValueScale& values, int color) {
  if (trend.empty()) return;
  // The trend days within the graph's range, each at the x of its day slot.
  const double first = std::max(std::ceil(dates.start), static_cast<double>(trend.firstDay()));
  const double last = std::min(std::floor(dates.end), static_cast<double>(trend.lastDay()));
  if (!(first <= last)) return;
  QPolygon points;
  points.reserve(static_cast<qsizetype>(last - first) + 1);
  for (auto d = static_cast<DayNumber>(first); d <= static_cast<DayNumber>(last); ++d) {
    // A trend pulled far off the plot by a value from a diary written
    // elsewhere is clipped like the day line, never an error.
    const QPoint p(dateToX(dates, d), valueToY(values, *trend.at(d)));
    if (points.isEmpty() || points.back() != p) points << p;  // days that share a pixel
  }

  ensurePlotCanvas();
  const QColor c = widgets::colorFromValue(color);
  const QColor light((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
  {
    QPainter painter(&plot_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QPen pen(light);
    pen.setWidth(1);
    if (ratio_ == 1.0) {
      pen.setCosmetic(true);
    } else {
      // One pixel wide at any ratio: ratio device pixels, covering the
      // same pixel as at ratio 1.
      const qreal centre = (ratio_ - 1) / (2 * ratio_);
      painter.translate(centre, centre);
    }
    painter.setPen(pen);
    if (points.size() == 1) {
      painter.drawPoint(points.front());
    } else {
      painter.drawPolyline(points);
    }
  }
}

void GraphView::drawGoal(std::optional<double> goal, const ValueScale& values, int color) {
  if (!goal) return;
  if (*goal < std::min(values.up, values.down) || *goal > std::max(values.up, values.down)) return;
  const int y = valueToY(values, *goal);
  ensurePlotCanvas();
  const QSize size = logicalSize(plot_);
  if (y < 0 || y >= size.height()) return;
  // Dotted: every other pixel of the row, from the left edge; a pixel is
  // the block of device pixels it covers.
  const QRgb rgb = widgets::colorFromValue(color).rgb();
  const qreal ratio = plot_.devicePixelRatio();
  auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
  for (int dy = device(y); dy < std::min(device(y + 1), plot_.height()); ++dy) {
    auto* row = reinterpret_cast<QRgb*>(plot_.scanLine(dy));
    for (int x = 0; x < size.width(); x += 2)
      for (int dx = device(x); dx < std::min(device(x + 1), plot_.width()); ++dx) row[dx] = rgb;
  }
}

void GraphView::drawBars(const std::vector<LevelMark>& marks, const DateScale& dates, Calories calories) {
  // Half-width of the bars by the number of days: 6, 4 or 2 pixels wide.
  const int h = dates.dayCount < 90 ? 3 : (dates.dayCount < 140 ? 2 : 1);
  const bool intake = calories == Calories::Intake;
  const QColor color = intake ? kIntakeRed : kExpenditureBlue;
  const int base = intake ? 26 : 52;  // top of the tallest bar; all bars of a row end on the same row

  QImage& canvas = dateAxisImage->picture();
  {
    QPainter painter(&canvas);
    for (const LevelMark& mark : marks) {
      const long long c = static_cast<long long>(dateToX(dates, mark.day)) - 4;
      int top = base, barHeight = 18;
      if (mark.level == model::Level::Low) {
        top = base + 12;
        barHeight = 6;
      } else if (mark.level == model::Level::Normal) {
        top = base + 6;
        barHeight = 12;
      }
      fillClipped(painter, canvas, c - h, top, c + h, top + barHeight, color);
    }
  }
  dateAxisImage->update();
  if (dateAxisImage->isVisible()) dateAxisImage->repaint();
}

}  // namespace kumipo::graph
