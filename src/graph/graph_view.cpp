#include "graph/graph_view.h"

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "graph/axis_backgrounds.h"
#include "graph/scale.h"
#include "graph/series.h"
#include "model/records_from_table.h"
#include "model/statistics.h"
#include "platform/ui_style.h"
#include "widgets/color_box.h"

namespace kumipo::graph {
namespace {

const QColor kSkyBlue = platform::skyBlue();  // 0xF0CAA6 as a colour value
const QColor kIntakeRed(255, 0, 0);           // clRed
const QColor kExpenditureBlue(0, 0, 255);     // clBlue

// The longest value walk that is made: 100,000 steps of 0.1, a range of
// 10,000. A wider range (only a mistyped limit gives one) would take minutes,
// or never end once 0.1 no longer changes the distance; its axis shows no
// captions, like a range of 0.
constexpr double kMaxValueWalk = 10000.0;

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

// Fills the rectangle (l, t)-(r, b): columns l..r-1, rows t..b-1, clipped to
// the canvas. Coordinates may lie far outside; nothing is clamped, only cut.
void fillClipped(QPainter& painter, const QImage& canvas, long long l, long long t, long long r, long long b,
                 const QColor& color) {
  l = std::max(l, 0LL);
  t = std::max(t, 0LL);
  r = std::min(r, static_cast<long long>(canvas.width()));
  b = std::min(b, static_cast<long long>(canvas.height()));
  if (l >= r || t >= b) return;
  painter.fillRect(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)),
                   color);
}

// Reads the "yyyy/mm/dd" form that the series lists hold without the general
// date parser; false for any other text.
bool quickDate(const QString& text, double& serial) {
  if (text.size() != 10 || text.at(4) != u'/' || text.at(7) != u'/') return false;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < lengths[p]; ++k) {
      const char16_t c = text.at(starts[p] + k).unicode();
      if (c < u'0' || c > u'9') return false;
      parts[p] = parts[p] * 10 + (c - u'0');
    }
  }
  const Ymd ymd{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                std::chrono::day{static_cast<unsigned>(parts[2])}};
  if (parts[0] < 1 || !ymd.ok()) return false;
  serial = serialFromYmd(ymd);
  return true;
}

// Reads a plain decimal ("65.3", "-0.25", at most 18 digits) without the
// general number parser. Both the digits and the power of ten are exact in
// extended precision, so the one division rounds exactly as the parser does.
bool quickDecimal(const QString& text, long double& value) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  const bool negative = n > 0 && text.at(0) == u'-';
  if (negative) ++i;
  unsigned long long mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    if (c < u'0' || c > u'9' || ++digits > 18) return false;
    mantissa = mantissa * 10 + (c - u'0');
    if (point) ++decimals;
  }
  if (digits == 0 || (point && decimals == 0)) return false;
  long double scale = 1.0L;
  for (int k = 0; k < decimals; ++k) scale *= 10.0L;
  value = static_cast<long double>(mantissa) / scale;
  if (negative) value = -value;
  return true;
}

// DayNumber(Start, date of text): the date-to-x rule's day number. A whole
// number of days needs no rounding, which keeps the common case fast.
int dayNumberOf(const QString& text, double start) {
  double date = 0.0;
  if (!quickDate(text, date)) date = strToDate(text);
  const double n = date - start + 1;
  if (n == std::floor(n) && std::fabs(n) < 2147483647.0) return static_cast<int>(n);
  return DayNumber(start, date);
}

// The value-axis mode of a range: which caption spacing the axis uses.
int valueMode(double R, bool weight) {
  if (R <= 2) return 0;
  if (R <= 4) return 1;
  if (R <= 6) return 2;
  if (R <= 10) return 3;
  if (R <= 20) return 4;
  if (R <= 50) return 5;
  if (R <= 100) return 6;
  if (!weight) return 6;
  return R <= 200 ? 7 : 8;
}

bool isEvenDigit(QChar c) { return c == u'0' || c == u'2' || c == u'4' || c == u'6' || c == u'8'; }

// The caption rule shared by both value axes; modes 7 and 8 exist for weight only.
bool captionY(int mode, QString& caption, double value, bool weight) {
  const QString s = formatThousands(value, 1);
  const qsizetype n = s.size();
  const QChar t = s.at(n - 1);
  const QChar u = n >= 3 ? s.at(n - 3) : s.at(0);
  const QChar w = n >= 4 ? s.at(n - 4) : s.at(0);
  bool shown = false;
  bool oneDecimal = false;
  switch (mode) {
    case 0:
      shown = isEvenDigit(t);
      oneDecimal = true;
      break;
    case 1:
      shown = t == u'0' || t == u'5';
      oneDecimal = true;
      break;
    case 2:
    case 3:
      shown = t == u'0';
      break;
    case 4:
      shown = t == u'0' && isEvenDigit(u);
      break;
    case 5:
      shown = t == u'0' && (u == u'0' || u == u'5');
      break;
    case 6:
      shown = t == u'0' && u == u'0';
      break;
    case 7:
      shown = weight && t == u'0' && u == u'0' && isEvenDigit(w);
      break;
    case 8:
      shown = weight && t == u'0' && u == u'0' && (w == u'0' || w == u'5');
      break;
    default:
      return false;
  }
  if (!shown) return false;
  caption = oneDecimal ? s : formatThousands(value, 0);
  return true;
}

}  // namespace

GraphView::GraphView(MainState& state, QWidget* mainWindow, std::function<GraphInputs()> inputs)
    : state_(state), inputs_(std::move(inputs)) {
  Img_Main = new QLabel(mainWindow);
  Img_Main->setObjectName(QStringLiteral("Img_Main"));
  Img_Main->setGeometry(88, 6, 774, 312);
  Img_Main->setScaledContents(true);
  Img_Main->setMargin(0);
  Img_Main->setContentsMargins(0, 0, 0, 0);

  Pnl_VerticalAxle = new QWidget(mainWindow);
  Pnl_VerticalAxle->setObjectName(QStringLiteral("Pnl_VerticalAxle"));
  Pnl_VerticalAxle->setGeometry(8, 6, 80, 312);

  Pnl_CrossAxle = new QWidget(mainWindow);
  Pnl_CrossAxle->setObjectName(QStringLiteral("Pnl_CrossAxle"));
  Pnl_CrossAxle->setGeometry(88, 317, 774, 70);
  QPalette crossPalette = Pnl_CrossAxle->palette();
  crossPalette.setColor(QPalette::Window, kSkyBlue);
  Pnl_CrossAxle->setPalette(crossPalette);
  Pnl_CrossAxle->setAutoFillBackground(true);

  Lbl_WorFat = makeStaticLabel(mainWindow, "Lbl_WorFat", QStringLiteral("  ％        kg"), 5, 317, 13);
  Lbl_WorFat->resize(std::max(68, Lbl_WorFat->width()), std::max(16, Lbl_WorFat->height()));
  Lbl_Day = makeStaticLabel(mainWindow, "Lbl_Day", QStringLiteral("日"), 73, 324, 13);
  Lbl_Day->resize(std::max(15, Lbl_Day->width()), std::max(16, Lbl_Day->height()));
  Lbl_Calories_in = makeStaticLabel(mainWindow, "Lbl_Calories_in", QStringLiteral("摂取カロリー"), 23, 350, 11);
  Lbl_Calories_out = makeStaticLabel(mainWindow, "Lbl_Calories_out", QStringLiteral("消費カロリー"), 23, 374, 11);
}

GraphView::~GraphView() = default;

const QImage& GraphView::crossPicture() const {
  static const QImage none;
  return Img_Cross ? Img_Cross->picture() : none;
}

void GraphView::showPlot() {
  if (plot_.isNull()) {
    Img_Main->clear();
  } else {
    Img_Main->setPixmap(QPixmap::fromImage(plot_));
  }
  if (Img_Main->isVisible()) Img_Main->repaint();
}

void GraphView::ensurePlotCanvas() {
  if (!plot_.isNull()) return;
  plot_ = QImage(Img_Main->width(), Img_Main->height(), QImage::Format_RGB32);
  plot_.fill(Qt::white);
}

void GraphView::SetPlotPicture(const QImage& picture) {
  plot_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  showPlot();
}

void GraphView::PrepareStartup() {
  SetPlotPicture(inputs_().Background);

  delete Img_Cross;
  Img_Cross = new DateAxisImage(Pnl_CrossAxle);
  Img_Cross->setPicture(axisBackgrounds().Img_CrossAxle2());
  delete Img_Vert;
  Img_Vert = new ValueAxisImage(Pnl_VerticalAxle);
  Img_Vert->setPicture(axisBackgrounds().Img_VerticalAxle2());
}

void GraphView::GraphAllView() {
  CrossAxleClear();
  SetDailyLogic();
  VertAxleClear();
  SetWeightLogic();
  SetFatLogic();

  plot_ = QImage();
  const QImage background = inputs_().Background;
  if (!background.isNull()) plot_ = background.convertToFormat(QImage::Format_RGB32);

  // Each series: its goal line under the data, the day line, its trend line.
  redrawRecords_.reset();
  if (state_.graph.showsTrendLines()) redrawRecords_ = model::measuresOf(state_.diary);
  struct ForgetRecords {
    std::optional<std::vector<model::DayRecord>>& records;
    ~ForgetRecords() { records.reset(); }
  } forget{redrawRecords_};
  const auto weight = [this] {
    {
      const GraphInputs in = inputs_();
      GetContrastData_W(state_, in.Start, in.End);
    }
    if (state_.graph.showsGoalLines()) SetGoalView_W();
    SetGraphView_W();
    if (state_.graph.showsTrendLines()) SetTrendView_W();
  };
  const auto fat = [this] {
    {
      const GraphInputs in = inputs_();
      GetContrastData_F(state_, in.Start, in.End);
    }
    if (state_.graph.showsGoalLines()) SetGoalView_F();
    SetGraphView_F();
    if (state_.graph.showsTrendLines()) SetTrendView_F();
  };
  if (state_.graph.series() == model::ShownSeries::Weight) {
    weight();
  } else if (state_.graph.series() == model::ShownSeries::Fat) {
    fat();
  } else {
    weight();
    fat();
  }
  {
    const GraphInputs in = inputs_();
    GetContrastData_CalIn(state_, in.Start, in.End);
  }
  SetGraphView_CalIn();
  {
    const GraphInputs in = inputs_();
    GetContrastData_CalOut(state_, in.Start, in.End);
  }
  SetGraphView_CalOut();

  // The sky-blue band between the two rows of markers, drawn over them.
  QImage& cross = Img_Cross->picture();
  {
    QPainter painter(&cross);
    fillClipped(painter, cross, 0, 45, 774, 47, kSkyBlue);
  }
  Img_Cross->update();
}

// ---------------------------------------------------------------- axes

void GraphView::CrossAxleClear() {
  delete Img_Cross;
  Img_Cross = nullptr;
  qDeleteAll(Pnl_CrossAxle->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  Img_Cross = new DateAxisImage(Pnl_CrossAxle);
  Img_Cross->setPicture(axisBackgrounds().Img_CrossAxle2());
}

void GraphView::VertAxleClear() {
  delete Img_Vert;
  Img_Vert = nullptr;
  qDeleteAll(Pnl_VerticalAxle->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  Img_Vert = new ValueAxisImage(Pnl_VerticalAxle);
  Img_Vert->setPicture(axisBackgrounds().Img_VerticalAxle2());
}

void GraphView::SetDailyLogic() {
  const GraphInputs in = inputs_();
  const int dayCount = DayCount(in.Start, in.End);
  const int W = Img_Main->width();

  int mode = 6, step = 1;
  if (dayCount <= 31) {
    mode = 0;
  } else if (dayCount <= 90) {
    mode = 1;
    step = 7;
  } else if (dayCount <= 300) {
    mode = 2;
  } else if (dayCount <= 540) {
    mode = 3;
  } else if (dayCount <= 1080) {
    mode = 4;
  } else if (dayCount <= 2500) {
    mode = 5;
  }

  QString caption;
  double d = in.Start;
  for (int i = 0; i < dayCount; i += step, d += step) {
    if (!GetCaptionX(mode, caption, d)) continue;
    state_.AxisPos = GetPixel(dayCount, i, W);
    state_.CrossCaption = caption;
    new DateCaption(Pnl_CrossAxle, state_);
  }
}

bool GraphView::GetCaptionX(int mode, QString& caption, double date) {
  if (mode < 0 || mode > 6 || !isRepresentableDate(date)) return false;
  const Ymd ymd = ymdFromSerial(date);
  const unsigned day = static_cast<unsigned>(ymd.day());
  const unsigned month = static_cast<unsigned>(ymd.month());
  const QString yearMonth1 = QStringLiteral("年1月");
  switch (mode) {
    case 0:
      caption = day == 1 ? formatDate(date, QStringLiteral("m/d")) : QString::number(day);
      return true;
    case 1:
      caption = formatDate(date, QStringLiteral("m/d"));
      return true;
    case 2:
      if (day != 1 && day != 15) return false;
      caption = formatDate(date, QStringLiteral("m/d"));
      return true;
    case 3:
      if (day != 1) return false;
      caption = month == 1 ? formatDate(date, QStringLiteral("yy")) + yearMonth1
                           : QString::number(month) + QStringLiteral("月");
      return true;
    case 4:
      if (day != 1 || month % 2 == 0) return false;
      caption = month == 1 ? formatDate(date, QStringLiteral("yy")) + yearMonth1
                           : QString::number(month) + QStringLiteral("月");
      return true;
    case 5:
      if (day != 1 || (month != 1 && month != 7)) return false;
      caption = formatDate(date, QStringLiteral("yy")) + (month == 1 ? yearMonth1 : QStringLiteral("年7月"));
      return true;
    case 6:
      if (day != 1 || month != 1) return false;
      caption = formatDate(date, QStringLiteral("yy")) + QStringLiteral("年");
      return true;
  }
  return false;
}

bool GraphView::GetCaptionY_W(int mode, QString& caption, double value) { return captionY(mode, caption, value, true); }

bool GraphView::GetCaptionY_F(int mode, QString& caption, double value) {
  return captionY(mode, caption, value, false);
}

void GraphView::SetWeightLogic() {
  const GraphInputs in = inputs_();
  const double Lo = strToFloat(in.DownW);
  const double Hi = strToFloat(in.UpW);
  const double R = Hi - Lo;
  const int H = Img_Main->height();
  if (!(R <= kMaxValueWalk)) return;
  const int mode = valueMode(R, true);
  QString caption;
  double v = Lo;
  for (double o = 0.0; o < R; v += 0.1, o += 0.1) {
    if (!GetCaptionY_W(mode, caption, v)) continue;
    state_.AxisPos = GetPixel(R, R - o, H);
    state_.VertCaption = caption;
    new WeightCaption(Pnl_VerticalAxle, state_);
  }
}

void GraphView::SetFatLogic() {
  const GraphInputs in = inputs_();
  const double Lo = strToFloat(in.DownF);
  const double Hi = strToFloat(in.UpF);
  const double R = Hi - Lo;
  const int H = Img_Main->height();
  if (!(R <= kMaxValueWalk)) return;
  const int mode = valueMode(R, false);
  QString caption;
  double v = Lo;
  for (double o = 0.0; o < R; v += 0.1, o += 0.1) {
    if (!GetCaptionY_F(mode, caption, v)) continue;
    state_.AxisPos = GetPixel(R, R - o, H);
    state_.VertCaption = caption;
    new FatCaption(Pnl_VerticalAxle, state_);
  }
}

// ---------------------------------------------------------------- plotting

void GraphView::SetGraphView_W() {
  const GraphInputs in = inputs_();
  drawLineSeries(state_.WeightValues, state_.WeightDates, in.UpW, in.DownW, state_.graph.weightLineColor.value());
}

void GraphView::SetGraphView_F() {
  const GraphInputs in = inputs_();
  drawLineSeries(state_.FatValues, state_.FatDates, in.UpF, in.DownF, state_.graph.fatLineColor.value());
}

void GraphView::SetTrendView_W() {
  const GraphInputs in = inputs_();
  drawTrend(model::Measure::Weight, in.UpW, in.DownW, state_.graph.weightLineColor.value());
}

void GraphView::SetTrendView_F() {
  const GraphInputs in = inputs_();
  drawTrend(model::Measure::Fat, in.UpF, in.DownF, state_.graph.fatLineColor.value());
}

void GraphView::SetGoalView_W() {
  const GraphInputs in = inputs_();
  drawGoal(state_.dietPlan.goalWeight.text(), in.UpW, in.DownW, state_.graph.weightLineColor.value());
}

void GraphView::SetGoalView_F() {
  const GraphInputs in = inputs_();
  drawGoal(state_.dietPlan.goalFat.text(), in.UpF, in.DownF, state_.graph.fatLineColor.value());
}

void GraphView::SetGraphView_CalIn() { drawCalorieSeries(state_.CalInLevels, state_.CalInDates, true); }

void GraphView::SetGraphView_CalOut() { drawCalorieSeries(state_.CalOutLevels, state_.CalOutDates, false); }

int GraphView::dateX(int dayCount, int dayNumber, int width) {
  // The series of a redraw share their days, so each day's x is computed once
  // for a given scale.
  constexpr int kMemoLimit = 1 << 20;
  if (dayCount < 0 || dayCount > kMemoLimit || dayNumber < 0 || dayNumber > dayCount + 1) {
    return GetPixel(dayCount, dayNumber, width);
  }
  if (xMemoDayCount_ != dayCount || xMemoWidth_ != width) {
    xMemo_.assign(static_cast<size_t>(dayCount) + 2, -1);
    xMemoDayCount_ = dayCount;
    xMemoWidth_ = width;
  }
  int& x = xMemo_[static_cast<size_t>(dayNumber)];
  if (x < 0) x = GetPixel(dayCount, dayNumber, width);
  return x;
}

namespace {

// The row of a value on the plot. A value so far outside the limits that its
// row is no integer (a diary written elsewhere may hold 1e308) is put a long
// way beyond the edge on its side instead: the canvas clips its line like any
// other, and the visible piece of that line is the same to the pixel.
int valueY(double span, double offset, int height) {
  try {
    return GetPixel(span, offset, height);
  } catch (const ConversionError&) {
    constexpr int kFarOut = 1 << 30;
    const double q = offset / span;
    return q < 0 ? -kFarOut : kFarOut;
  }
}

// A series' scale on the plot: its limits read from the limit edits' texts
// and the day slots of the graph's range.
struct SeriesScale {
  int width = 0, height = 0;
  double down = 0.0, span = 0.0;
  GraphInputs in;
  int dayCount = 0;

  SeriesScale(const QSize& plot, const GraphInputs& inputs, const QString& upText, const QString& downText)
      : width(plot.width()),
        height(plot.height()),
        down(strToFloat(downText)),
        span(strToFloat(upText) - down),
        in(inputs),
        dayCount(DayCount(inputs.Start, inputs.End)) {}
};

}  // namespace

void GraphView::drawLineSeries(const QStringList& values, const QStringList& dates, const QString& upText,
                               const QString& downText, int color) {
  const SeriesScale scale(Img_Main->size(), inputs_(), upText, downText);

  // Date to x and value to y, computed from the texts of entry i.
  auto point = [&](qsizetype i) {
    const int x = dateX(scale.dayCount, dayNumberOf(dates.at(i), scale.in.Start), scale.width);
    long double v = 0.0L;
    if (!quickDecimal(values.at(i), v)) v = strToFloatExtended(values.at(i));
    const double a = static_cast<double>(v - static_cast<long double>(scale.down));
    const double b = scale.span - a;
    return QPoint(x, valueY(scale.span, b, scale.height));
  };

  ensurePlotCanvas();
  const QColor qcolor = widgets::colorFromValue(color);
  const qsizetype n = values.size();
  {
    QPainter painter(&plot_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QPen pen(qcolor);
    pen.setWidth(2);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(qcolor);
    auto square = [&](const QPoint& p) {
      fillClipped(painter, plot_, static_cast<long long>(p.x()) - 2, static_cast<long long>(p.y()) - 2,
                  static_cast<long long>(p.x()) + 2, static_cast<long long>(p.y()) + 2, qcolor);
    };
    if (n == 1) {
      square(point(0));
    } else if (n >= 2) {
      // Each point's coordinates follow from its texts alone, so a point is
      // computed once and carried to the next segment.
      QPoint p = point(0);
      for (qsizetype i = 0; i + 1 < n; ++i) {
        square(p);
        const QPoint next = point(i + 1);
        painter.drawLine(p, next);
        p = next;
      }
      square(p);
    }
  }
  showPlot();
}

void GraphView::drawTrend(model::Measure measure, const QString& upText, const QString& downText, int color) {
  std::vector<model::DayRecord> own;
  if (!redrawRecords_) own = model::measuresOf(state_.diary);
  const model::Trend trend = model::computeTrend(redrawRecords_ ? *redrawRecords_ : own, measure);
  if (trend.empty()) return;
  const SeriesScale scale(Img_Main->size(), inputs_(), upText, downText);
  const GraphInputs& in = scale.in;

  // The trend days within the graph's range, each at the x of its day slot.
  const double first = std::max(std::ceil(in.Start), static_cast<double>(trend.firstDay()));
  const double last = std::min(std::floor(in.End), static_cast<double>(trend.lastDay()));
  if (!(first <= last)) return;
  QPolygon points;
  points.reserve(static_cast<qsizetype>(last - first) + 1);
  for (auto d = static_cast<kumipo::DayNumber>(first); d <= static_cast<kumipo::DayNumber>(last); ++d) {
    const int x = dateX(scale.dayCount, DayNumber(in.Start, d), scale.width);
    // A trend pulled far off the plot by a value from a diary written
    // elsewhere is clipped like the day line, never an error.
    const double b = scale.span - (*trend.at(d) - scale.down);
    const QPoint p(x, valueY(scale.span, b, scale.height));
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
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (points.size() == 1) {
      painter.drawPoint(points.front());
    } else {
      painter.drawPolyline(points);
    }
  }
  showPlot();
}

void GraphView::drawGoal(const QString& goalText, const QString& upText, const QString& downText, int color) {
  const std::optional<double> goal = model::planNumber(goalText);
  if (!goal) return;
  const double down = strToFloat(downText);
  const double up = strToFloat(upText);
  if (*goal < std::min(up, down) || *goal > std::max(up, down)) return;
  const double r = up - down;
  const int y = GetPixel(r, r - (*goal - down), Img_Main->height());
  ensurePlotCanvas();
  if (y < 0 || y >= plot_.height()) return;
  // Dotted: every other pixel of the row, from the left edge.
  const QRgb rgb = widgets::colorFromValue(color).rgb();
  auto* row = reinterpret_cast<QRgb*>(plot_.scanLine(y));
  for (int x = 0; x < plot_.width(); x += 2) row[x] = rgb;
}

void GraphView::drawCalorieSeries(const QStringList& levels, const QStringList& dates, bool intake) {
  const int width = Img_Main->width();
  const GraphInputs in = inputs_();
  const int dayCount = DayCount(in.Start, in.End);
  const int h = dayCount < 90 ? 3 : (dayCount < 140 ? 2 : 1);
  const QColor color = intake ? kIntakeRed : kExpenditureBlue;
  const int base = intake ? 26 : 52;  // top of the tallest bar; all bars of a row end on the same row

  QImage& canvas = Img_Cross->picture();
  {
    QPainter painter(&canvas);
    for (qsizetype i = 0; i < levels.size(); ++i) {
      const int x = dateX(dayCount, dayNumberOf(dates.at(i), in.Start), width);
      const long long c = static_cast<long long>(x) - 4;
      const QString& level = levels.at(i);
      int top = base, barHeight = 18;
      if (level == QStringLiteral("0")) {
        top = base + 12;
        barHeight = 6;
      } else if (level == QStringLiteral("1")) {
        top = base + 6;
        barHeight = 12;
      }
      fillClipped(painter, canvas, c - h, top, c + h, top + barHeight, color);
    }
  }
  Img_Cross->update();
  if (Img_Cross->isVisible()) Img_Cross->repaint();
}

}  // namespace kumipo::graph
