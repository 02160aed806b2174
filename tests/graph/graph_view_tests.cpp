#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <set>
#include <type_traits>
#include <vector>

#include "core/date_text.h"
#include "core/errors.h"
#include "graph/axis_backgrounds.h"
#include "graph/axis_ticks.h"
#include "graph/graph_view.h"
#include "graph/scale.h"
#include "test_support.h"

namespace kumipo::graph {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

double day(int y, unsigned m, unsigned d) {
  return serialFromYmd(Ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
}

constexpr int kRed = 0x0000FF;  // 0x00BBGGRR
constexpr int kBlue = 0xFF0000;
const QRgb kBackground = qRgb(240, 240, 240);
const QRgb kWeightColor = qRgb(255, 0, 0);
const QRgb kFatColor = qRgb(0, 0, 255);
const QRgb kSky = qRgb(166, 202, 240);

struct Record {
  double date;
  Cell weight, fat, in, out;
};

// A main window with the graph on it, its state and the tab's current inputs.
class GraphViewTest : public ::testing::Test {
 protected:
  GraphViewTest() : view(state, &window, [this] { return inputs; }) {
    window.resize(872, 669);
    state.graph.weightLineColor = kRed;
    state.graph.fatLineColor = kBlue;
    state.graph.shownSeries = 2;
    state.graph.trendLines = 0;  // the trend and goal lines have their own tests
    inputs.upperWeightText = QStringLiteral("62");
    inputs.lowerWeightText = QStringLiteral("60");
    inputs.upperFatText = QStringLiteral("20");
    inputs.lowerFatText = QStringLiteral("10");
    inputs.firstDay = day(2010, 1, 1);
    inputs.lastDay = day(2010, 1, 10);
    inputs.background = QImage(774, 312, QImage::Format_RGB32);
    inputs.background.fill(kBackground);
    view.prepareStartup();
  }

  void setRecords(const std::vector<Record>& records) {
    std::vector<std::vector<Cell>> rows;
    for (const Record& r : records) rows.push_back({Cell::date(r.date), r.weight, r.fat, r.in, r.out});
    state.diary = kumipo::testing::diaryOfCells(rows);
  }

  // Captions on a panel, ordered by position (x for the date axis, y for the value axes).
  template <typename Label>
  std::vector<Label*> captions(QWidget* panel) const {
    std::vector<Label*> out;
    for (QObject* child : panel->children())
      if (auto* label = dynamic_cast<Label*>(child)) out.push_back(label);
    std::sort(out.begin(), out.end(), [](Label* a, Label* b) {
      if constexpr (std::is_same_v<Label, DateCaption>) return a->x() < b->x();
      return a->y() < b->y();
    });
    return out;
  }
  template <typename Control>
  static int count(QWidget* panel) {
    int n = 0;
    for (QObject* child : panel->children()) n += dynamic_cast<Control*>(child) != nullptr;
    return n;
  }
  template <typename Label>
  std::vector<QString> captionTexts(QWidget* panel) const {
    std::vector<QString> out;
    for (auto* label : captions<Label>(panel)) out.push_back(label->text());
    return out;
  }

  // The clean date-axis picture with the given bars and the sky-blue band.
  static QImage expectedCross(const std::vector<QRect>& red, const std::vector<QRect>& blue) {
    QImage img = axisBackgrounds().dateAxis().convertToFormat(QImage::Format_RGB32);
    for (const QRect& r : red) fill(img, r, qRgb(255, 0, 0));
    for (const QRect& r : blue) fill(img, r, qRgb(0, 0, 255));
    fill(img, QRect(0, 45, 774, 2), kSky);
    return img;
  }
  static QImage background() {
    QImage img(774, 312, QImage::Format_RGB32);
    img.fill(kBackground);
    return img;
  }
  // Fills a rectangle, cut at the picture's edges.
  static void fill(QImage& img, const QRect& r, QRgb color) {
    const QRect cut = r.intersected(img.rect());
    for (int y = cut.top(); y <= cut.bottom(); ++y)
      for (int x = cut.left(); x <= cut.right(); ++x) img.setPixel(x, y, color);
  }
  // The 4 x 4 square of a point.
  static QRect square(int x, int y) { return QRect(x - 2, y - 2, 4, 4); }

  QWidget window;
  service::DiaryState state;
  GraphInputs inputs;
  GraphView view;
};

// Lists the pixels where two pictures differ, for a readable failure.
::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height();
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage e = expected.convertToFormat(QImage::Format_RGB32);
  int shown = 0, count = 0;
  auto failure = ::testing::AssertionFailure();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != e.pixel(x, y)) {
        ++count;
        if (shown++ < 12)
          failure << "(" << x << "," << y << ") is " << std::hex << a.pixel(x, y) << " not " << e.pixel(x, y)
                  << std::dec << "; ";
      }
  if (count == 0) return ::testing::AssertionSuccess();
  return failure << count << " pixels differ";
}

TEST_F(GraphViewTest, ControlsStandAtTheirPlacesWithTheirCaptions) {
  EXPECT_EQ(view.plotImage->geometry(), QRect(88, 6, 774, 312));
  EXPECT_TRUE(view.plotImage->hasScaledContents());
  EXPECT_EQ(view.valueAxisPanel->geometry(), QRect(8, 6, 80, 312));
  EXPECT_EQ(view.dateAxisPanel->geometry(), QRect(88, 317, 774, 70));
  EXPECT_EQ(view.dateAxisPanel->palette().color(QPalette::Window), QColor(kSky));
  struct Static {
    QLabel* label;
    const char* name;
    QPoint pos;
    QString text;
    int pixelSize;
  };
  for (const Static& s :
       {Static{view.unitsLabel, "Lbl_WorFat", {5, 317}, QStringLiteral("  ％        kg"), 13},
        Static{view.dayLabel, "Lbl_Day", {73, 324}, QStringLiteral("日"), 13},
        Static{view.intakeLabel, "Lbl_Calories_in", {23, 350}, QStringLiteral("摂取カロリー"), 11},
        Static{view.expenditureLabel, "Lbl_Calories_out", {23, 374}, QStringLiteral("消費カロリー"), 11}}) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.label->objectName(), QString::fromLatin1(s.name));
    EXPECT_EQ(s.label->pos(), s.pos);
    EXPECT_EQ(s.label->text(), s.text);
    EXPECT_EQ(s.label->font().pixelSize(), s.pixelSize);
    EXPECT_EQ(s.label->parentWidget(), &window);
  }
  // Start-up: the plot shows the background, both axes have their pictures.
  EXPECT_TRUE(sameImage(view.plotPicture(), background()));
  ASSERT_NE(view.dateAxisImage, nullptr);
  ASSERT_NE(view.valueAxisImage, nullptr);
  EXPECT_TRUE(sameImage(view.datePicture(), axisBackgrounds().dateAxis()));
  EXPECT_TRUE(sameImage(view.valueAxisImage->picture(), axisBackgrounds().lightValueAxis()));
}

TEST(AxisPictures, HaveTheirSizesAndColouring) {
  const AxisBackgrounds& holder = axisBackgrounds();
  EXPECT_EQ(&holder, &axisBackgrounds());
  const QImage& cross = holder.dateAxis();
  ASSERT_EQ(cross.size(), QSize(774, 74));
  // Band rows 0-22: turquoise at both ends, light sky blue in the middle; white below.
  for (int y : {0, 11, 22}) {
    SCOPED_TRACE(y);
    const QColor left = cross.pixelColor(0, y), middle = cross.pixelColor(387, y), right = cross.pixelColor(773, y);
    EXPECT_GT(left.green(), left.blue());      // turquoise leans green
    EXPECT_GT(middle.blue(), middle.green());  // sky blue leans blue
    EXPECT_EQ(left, right);
  }
  for (int y : {23, 50, 73}) EXPECT_EQ(cross.pixel(400, y), qRgb(255, 255, 255)) << y;

  const QImage& light = holder.lightValueAxis();
  const QImage& dark = holder.darkValueAxis();
  ASSERT_EQ(light.size(), QSize(50, 209));
  ASSERT_EQ(dark.size(), QSize(50, 209));
  EXPECT_GT(qGray(light.pixel(25, 104)), 200);
  EXPECT_LT(qGray(dark.pixel(25, 104)), 120);
  // Radial: the centre differs from the corners.
  EXPECT_NE(light.pixel(25, 104), light.pixel(0, 0));
  EXPECT_NE(dark.pixel(25, 104), dark.pixel(0, 0));
}

// ------------------------------------------------------------- line series

TEST_F(GraphViewTest, OneRecordDrawsASingleSquare) {
  // Range 1..10 January: the 5th has day number 5 and lies at x 387; 61 between 60 and 62 at y 156.
  setRecords({{day(2010, 1, 5), Cell::number(61), Cell(), Cell::number(1), Cell::number(1)}});
  state.graph.shownSeries = 0;
  view.redraw();
  QImage expected = background();
  fill(expected, square(387, 156), kWeightColor);
  EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  // The stored background is untouched.
  EXPECT_TRUE(sameImage(inputs.background, background()));
}

TEST_F(GraphViewTest, TwoRecordsTenDaysApartDrawOneLine) {
  inputs.firstDay = day(2010, 1, 1);
  inputs.lastDay = day(2010, 1, 31);  // 31 slots
  state.graph.shownSeries = 0;
  const int x0 = GetPixel(31, 5, 774), x1 = GetPixel(31, 15, 774);

  // Level: exactly the two squares and a band two rows high between them.
  setRecords({{day(2010, 1, 5), Cell::number(61), Cell(), Cell(), Cell()},
              {day(2010, 1, 15), Cell::number(61), Cell(), Cell(), Cell()}});
  view.redraw();
  QImage expected = background();
  fill(expected, square(x0, 156), kWeightColor);
  fill(expected, square(x1, 156), kWeightColor);
  fill(expected, QRect(QPoint(x0, 155), QPoint(x1, 156)), kWeightColor);
  EXPECT_TRUE(sameImage(view.plotPicture(), expected));

  // Rising: one connected stroke near the segment, unbroken from column to column.
  setRecords({{day(2010, 1, 5), Cell::number(60.5), Cell(), Cell(), Cell()},
              {day(2010, 1, 15), Cell::number(61.5), Cell(), Cell(), Cell()}});
  view.redraw();
  const QImage& plot = view.plotPicture();
  const int y0 = GetPixel(2, 1.5, 312), y1 = GetPixel(2, 0.5, 312);
  for (int x = x0 - 2; x <= x1 + 1; ++x) {
    int painted = 0;
    for (int y = 0; y < 312; ++y) {
      if (plot.pixel(x, y) != kWeightColor) continue;
      ++painted;
      const double t = std::clamp(double(x - x0) / (x1 - x0), 0.0, 1.0);
      EXPECT_LE(std::abs(y - (y0 + t * (y1 - y0))), 4.0) << x << "," << y;
    }
    EXPECT_GT(painted, 0) << "gap at column " << x;
  }
  for (int x : {x0 - 3, x1 + 2})
    for (int y = 0; y < 312; ++y) EXPECT_EQ(plot.pixel(x, y), kBackground) << x << "," << y;
}

TEST_F(GraphViewTest, DisplayModeChoosesTheSeries) {
  // A shared point where both series meet (61 kg and 15 % both at y 156) and a
  // second day where they part (61.5 kg at y 78, 12.5 % at y 234).
  setRecords({{day(2010, 1, 3), Cell::number(61), Cell::number(15), Cell(), Cell()},
              {day(2010, 1, 8), Cell::number(61.5), Cell::number(12.5), Cell(), Cell()}});
  const int xa = GetPixel(10, 3, 774), xb = GetPixel(10, 8, 774);
  struct Case {
    int graphVis;
    bool weight, fat;
    QRgb shared;
  };
  for (const Case& c : {Case{0, true, false, kWeightColor}, Case{1, false, true, kFatColor},
                        Case{2, true, true, kFatColor}, Case{-1, true, true, kFatColor}}) {
    SCOPED_TRACE(c.graphVis);
    state.graph.shownSeries = c.graphVis;
    view.redraw();
    const QImage& plot = view.plotPicture();
    for (int dx = -2; dx < 2; ++dx)
      for (int dy = -2; dy < 2; ++dy) {
        EXPECT_EQ(plot.pixel(xa + dx, 156 + dy), c.shared);  // body fat lies over weight
        EXPECT_EQ(plot.pixel(xb + dx, 78 + dy), c.weight ? kWeightColor : kBackground);
        EXPECT_EQ(plot.pixel(xb + dx, 234 + dy), c.fat ? kFatColor : kBackground);
      }
  }
}

TEST_F(GraphViewTest, ValuesOnTheLimitsShowHalfTheirSquare) {
  state.graph.shownSeries = 0;
  struct Case {
    double weight;
    QRect visible;  // the part of the square inside the plot
  };
  for (const Case& c :
       {Case{62, QRect(385, 0, 4, 2)}, Case{60, QRect(385, 310, 4, 2)}, Case{59, QRect()}, Case{63, QRect()}}) {
    SCOPED_TRACE(c.weight);
    setRecords({{day(2010, 1, 5), Cell::number(c.weight), Cell(), Cell(), Cell()}});
    view.redraw();
    QImage expected = background();
    if (!c.visible.isNull()) fill(expected, c.visible, kWeightColor);
    EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  }
}

TEST_F(GraphViewTest, ValuesTooFarOutForAPixelAreClippedLikeAnyOther) {
  // A diary written elsewhere may hold values whose pixel row lies beyond any
  // integer. They are drawn as a point far off the plot: the visible piece of
  // the line to them is the one to a point that is merely far out.
  state.graph.shownSeries = 2;
  auto draw = [this](double weight, double fat) {
    setRecords({{day(2010, 1, 3), Cell::number(61), Cell::number(12.5), Cell(), Cell()},
                {day(2010, 1, 8), Cell::number(weight), Cell::number(fat), Cell(), Cell()}});
    view.redraw();
    return view.plotPicture().copy();
  };
  const QImage farOut = draw(5e6, 5e6);  // rows about -7.8e8 and -1.6e8
  struct Case {
    double weight, fat;
  };
  for (const Case& c : {Case{1e30, 1e30}, Case{1e308, 1e300}, Case{1.7976931348623157e308, 1e308}}) {
    SCOPED_TRACE(c.weight);
    EXPECT_NO_THROW(EXPECT_TRUE(sameImage(draw(c.weight, c.fat), farOut)));
  }
  // The trend lines run towards such values too, and are clipped the same way.
  state.graph.trendLines = 1;
  const QImage farOutWithTrends = draw(5e6, 5e6);
  EXPECT_FALSE(sameImage(farOutWithTrends, farOut));  // the trend lines do show
  for (const Case& c : {Case{1e30, 1e30}, Case{1e308, 1e300}, Case{1.7976931348623157e308, 1e308}}) {
    SCOPED_TRACE(c.weight);
    EXPECT_NO_THROW(EXPECT_TRUE(sameImage(draw(c.weight, c.fat), farOutWithTrends)));
  }
}

TEST_F(GraphViewTest, TwoDayRangePutsTheLastDayOnThePlotsRightEdge) {
  inputs.firstDay = day(2010, 1, 1);
  inputs.lastDay = day(2010, 1, 2);
  state.graph.shownSeries = 0;
  setRecords({{day(2010, 1, 1), Cell::number(61), Cell(), Cell::number(2), Cell()},
              {day(2010, 1, 2), Cell::number(61), Cell(), Cell::number(2), Cell()}});
  view.redraw();
  QImage plot = background();
  fill(plot, square(387, 156), kWeightColor);
  fill(plot, QRect(QPoint(387, 155), QPoint(773, 156)), kWeightColor);
  fill(plot, square(774, 156), kWeightColor);  // only columns 772 and 773 remain
  EXPECT_TRUE(sameImage(view.plotPicture(), plot));
  // Bars centred on x - 4 with half-width 3: 380..385 and 767..772.
  EXPECT_TRUE(sameImage(view.datePicture(), expectedCross({QRect(380, 26, 6, 18), QRect(767, 26, 6, 18)},
                                                          {QRect(380, 52, 6, 18), QRect(767, 52, 6, 18)})));
}

TEST_F(GraphViewTest, PointsTakeEveryFormOfTheirCells) {
  // Any cell that reads as the same number gives the same point; a value cell
  // that reads as no number stops the redraw.
  state.graph.shownSeries = 0;
  for (const Cell& weight :
       {Cell::number(61), Cell::text(QStringLiteral("61.0")), Cell::text(QStringLiteral(" 61 ")),
        Cell::text(QStringLiteral("6.1E1")), Cell::text(QStringLiteral("+61")), Cell::text(QStringLiteral("61.")),
        Cell::text(QStringLiteral("61.00000000000000000001")), Cell::text(QStringLiteral("060.9999999999999999999"))}) {
    SCOPED_TRACE(weight.toText().toStdString());
    setRecords({{day(2010, 1, 5), weight, Cell(), Cell(), Cell()}});
    view.redraw();
    QImage expected = background();
    fill(expected, square(387, 156), kWeightColor);
    EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  }

  // Each value lands where the scaling rule puts it. Read at double precision,
  // 50.1, 50.2 and 50.7 would each lie one row higher on this axis.
  inputs.lowerWeightText = QStringLiteral("50");
  inputs.upperWeightText = QStringLiteral("51.2");
  const ValueScale scale = valueScaleOf(inputs.upperWeightText, inputs.lowerWeightText, 312);
  for (int tenths = 501; tenths <= 511; ++tenths) {
    const double value = tenths / 10.0;
    SCOPED_TRACE(value);
    setRecords({{day(2010, 1, 5), Cell::number(value), Cell(), Cell(), Cell()}});
    view.redraw();
    QImage expected = background();
    fill(expected, square(387, valueToY(scale, plottedValue(value))), kWeightColor);
    EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  }
  EXPECT_EQ(valueToY(scale, plottedValue(50.1)), 286);

  for (const char* text : {"abc", "-", "6,1"}) {
    SCOPED_TRACE(text);
    setRecords({{day(2010, 1, 5), Cell::text(QString::fromLatin1(text)), Cell(), Cell(), Cell()}});
    EXPECT_THROW(view.redraw(), ConversionError);
  }
}

TEST_F(GraphViewTest, BlankCanvasWhenNoBackgroundIsChosen) {
  inputs.background = QImage();
  state.graph.shownSeries = 0;
  setRecords({{day(2010, 1, 5), Cell::number(61), Cell(), Cell(), Cell()}});
  view.redraw();
  QImage expected(774, 312, QImage::Format_RGB32);
  expected.fill(Qt::white);
  fill(expected, square(387, 156), kWeightColor);
  EXPECT_TRUE(sameImage(view.plotPicture(), expected));
}

TEST_F(GraphViewTest, EachRedrawStartsFromCleanPictures) {
  setRecords({{day(2010, 1, 5), Cell::number(61), Cell::number(15), Cell::number(0), Cell::number(1)}});
  view.redraw();
  view.valueAxisImage->toggleShade();
  setRecords({});
  view.redraw();
  // Nothing of the first drawing survives, and the stored pictures were never drawn on.
  EXPECT_TRUE(sameImage(view.plotPicture(), background()));
  EXPECT_TRUE(sameImage(view.datePicture(), expectedCross({}, {})));
  EXPECT_TRUE(sameImage(axisBackgrounds().dateAxis(), AxisBackgrounds().dateAxis()));
  EXPECT_EQ(view.valueAxisImage->shade(), ValueAxisImage::Shade::Light);
  EXPECT_TRUE(sameImage(view.valueAxisImage->picture(), axisBackgrounds().lightValueAxis()));
  // One image per panel plus this redraw's captions only.
  EXPECT_EQ(count<DateAxisImage>(view.dateAxisPanel), 1);
  EXPECT_EQ(count<ValueAxisImage>(view.valueAxisPanel), 1);
  EXPECT_EQ(count<DateCaption>(view.dateAxisPanel), 10);
  EXPECT_EQ(view.dateAxisPanel->children().size(), 11);
}

// ------------------------------------------------------------ calorie bars

TEST_F(GraphViewTest, BarWidthFollowsTheNumberOfDays) {
  struct Case {
    int dayCount, width;
  };
  for (const Case& c : {Case{89, 6}, Case{90, 4}, Case{139, 4}, Case{140, 2}}) {
    SCOPED_TRACE(c.dayCount);
    inputs.firstDay = day(2010, 1, 1);
    inputs.lastDay = inputs.firstDay + c.dayCount - 1;
    setRecords({{static_cast<double>(inputs.firstDay + 20), Cell(), Cell(), Cell::number(0), Cell::number(0)}});
    view.redraw();
    const int centre = GetPixel(c.dayCount, 21, 774) - 4;
    const int h = c.width / 2;
    EXPECT_TRUE(sameImage(view.datePicture(),
                          expectedCross({QRect(centre - h, 38, c.width, 6)}, {QRect(centre - h, 64, c.width, 6)})));
  }
}

TEST_F(GraphViewTest, BarHeightFollowsTheLevelText) {
  struct Case {
    Cell level;
    int inTop, outTop, height;
  };
  for (const Case& c : {Case{Cell::number(0), 38, 64, 6}, Case{Cell::number(1), 32, 58, 12},
                        Case{Cell::text(QStringLiteral("1")), 32, 58, 12}, Case{Cell::number(2), 26, 52, 18},
                        Case{Cell(), 26, 52, 18}, Case{Cell::number(1.5), 26, 52, 18}}) {
    SCOPED_TRACE(c.level.toText().toStdString());
    setRecords({{day(2010, 1, 5), Cell(), Cell(), c.level, c.level}});
    view.redraw();
    // x 387, centre 383, half-width 3.
    EXPECT_TRUE(sameImage(view.datePicture(),
                          expectedCross({QRect(380, c.inTop, 6, c.height)}, {QRect(380, c.outTop, 6, c.height)})));
  }
}

// --------------------------------------------------------------- captions

TEST(DateCaption, ModesShowTheirDaysInTheirForms) {
  struct Case {
    int mode;
    double date;
    bool shown;
    const char* caption;
  };
  const Case cases[] = {
      {0, day(2010, 3, 29), true, "29"},     {0, day(2010, 4, 1), true, "4/1"},
      {1, day(2010, 3, 29), true, "3/29"},   {2, day(2010, 3, 15), true, "3/15"},
      {2, day(2010, 3, 1), true, "3/1"},     {2, day(2010, 3, 14), false, ""},
      {3, day(2010, 11, 1), true, "11月"},   {3, day(2011, 1, 1), true, "11年1月"},
      {3, day(2011, 1, 2), false, ""},       {4, day(2011, 3, 1), true, "3月"},
      {4, day(2011, 1, 1), true, "11年1月"}, {4, day(2011, 2, 1), false, ""},
      {5, day(2011, 7, 1), true, "11年7月"}, {5, day(2011, 1, 1), true, "11年1月"},
      {5, day(2011, 3, 1), false, ""},       {6, day(2011, 1, 1), true, "11年"},
      {6, day(2011, 7, 1), false, ""},       {7, day(2011, 1, 1), false, ""},
      {-1, day(2011, 1, 1), false, ""},      {0, day(2010, 4, 1) + 0.75, true, "4/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << formatDateText(c.date).toStdString());
    const std::optional<QString> caption = dateCaption(c.mode, c.date);
    ASSERT_EQ(caption.has_value(), c.shown);
    if (c.shown) {
      EXPECT_EQ(*caption, QString::fromUtf8(c.caption));
    }
  }
}

TEST_F(GraphViewTest, DateCaptionsStandAtTheirSlots) {
  inputs.firstDay = day(2010, 3, 29);
  inputs.lastDay = day(2010, 4, 3);
  view.redraw();
  const auto labels = captions<DateCaption>(view.dateAxisPanel);
  ASSERT_EQ(labels.size(), 6u);
  const char* texts[] = {"29", "30", "31", "4/1", "2", "3"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(labels[i]->text(), QString::fromUtf8(texts[i]));
    EXPECT_EQ(labels[i]->pos(), QPoint(GetPixel(6, i, 774) - 8, 2));
    EXPECT_EQ(labels[i]->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(labels[i]->font().pointSize(), 10);
  }
}

TEST_F(GraphViewTest, DateAxisModesByNumberOfDays) {
  struct Case {
    double start, end;
    size_t count;
    std::vector<QString> first;
  };
  const Case cases[] = {
      {day(2010, 1, 1), day(2010, 1, 31), 31, {"1/1", "2", "3"}},                            // 31 slots: every day
      {day(2010, 1, 5), day(2010, 2, 5), 5, {"1/5", "1/12", "1/19"}},                        // 32 slots: every 7 days
      {day(2010, 1, 5), day(2010, 4, 4), 13, {"1/5", "1/12", "1/19"}},                       // 90 slots
      {day(2010, 1, 5), day(2010, 4, 5), 6, {"1/15", "2/1", "2/15"}},                        // 91 slots: 1st and 15th
      {day(2010, 10, 1), day(2011, 9, 30), 12, {"10月", "11月", "12月", "11年1月", "2月"}},  // year change
      {day(2010, 1, 1), day(2011, 12, 31), 12, {"10年1月", "3月", "5月"}},                   // 730 slots
      {day(2008, 1, 1), day(2012, 12, 31), 10, {"08年1月", "08年7月", "09年1月"}},
      {day(2000, 1, 1), day(2009, 12, 31), 10, {"00年", "01年", "02年"}},
      {day(2010, 1, 10), day(2010, 1, 8), 0, {}},  // no slots
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(formatDateText(c.start).toStdString() + " - " + formatDateText(c.end).toStdString());
    inputs.firstDay = c.start;
    inputs.lastDay = c.end;
    view.redraw();
    const auto texts = captionTexts<DateCaption>(view.dateAxisPanel);
    EXPECT_EQ(texts.size(), c.count);
    ASSERT_GE(texts.size(), c.first.size());
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + c.first.size()), c.first);
  }
}

TEST(ValueCaption, ModesShowTheirValuesInTheirForms) {
  struct Case {
    int mode;
    double value;
    const char* weight;  // nullptr: no caption
    const char* fat;
  };
  const Case cases[] = {
      {0, 61.8, "61.8", "61.8"},
      {0, 61.9, nullptr, nullptr},
      {0, 61.799999999999, "61.8", "61.8"},  // the rounded text decides
      {1, 60.5, "60.5", "60.5"},
      {1, 60.4, nullptr, nullptr},
      {2, 61.0, "61", "61"},
      {3, 10.999999999999996, "11", "11"},
      {3, 1234.0, "1,234", "1,234"},
      {3, 61.5, nullptr, nullptr},
      {4, 62.0, "62", "62"},
      {4, 63.0, nullptr, nullptr},
      {5, 65.0, "65", "65"},
      {5, 66.0, nullptr, nullptr},
      {6, 70.0, "70", "70"},
      {6, 75.0, nullptr, nullptr},
      {7, 120.0, "120", nullptr},
      {7, 130.0, nullptr, nullptr},
      {7, 0.0, "0", nullptr},
      {8, 150.0, "150", nullptr},
      {8, 160.0, nullptr, nullptr},
      {9, 100.0, nullptr, nullptr},
      {-1, 100.0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " value " << c.value);
    const std::optional<QString> w = valueCaption(TickAxis::Weight, c.mode, c.value);
    const std::optional<QString> f = valueCaption(TickAxis::Fat, c.mode, c.value);
    ASSERT_EQ(w.has_value(), c.weight != nullptr);
    ASSERT_EQ(f.has_value(), c.fat != nullptr);
    if (c.weight) {
      EXPECT_EQ(*w, QString::fromUtf8(c.weight));
    }
    if (c.fat) {
      EXPECT_EQ(*f, QString::fromUtf8(c.fat));
    }
  }
}

TEST_F(GraphViewTest, ValueCaptionsOfTheLimitExamples) {
  struct Expect {
    QString text;
    int axisPos;
  };
  // Weight 60..62: 60.0 .. 61.8 every 0.2, and no caption for 62.
  inputs.lowerWeightText = QStringLiteral("60");
  inputs.upperWeightText = QStringLiteral("62");
  // Body fat 10..20: the walk's values for 11..17 fall just short of the whole numbers.
  inputs.lowerFatText = QStringLiteral("10");
  inputs.upperFatText = QStringLiteral("20");
  state.graph.shownSeries = 0;  // both axes are captioned whatever is shown
  view.redraw();

  auto weights = captions<WeightCaption>(view.valueAxisPanel);
  ASSERT_EQ(weights.size(), 10u);
  for (size_t k = 0; k < weights.size(); ++k) {
    SCOPED_TRACE(k);
    // Sorted top to bottom: 61.8 first.
    const double value = 61.8 - 0.2 * k;
    EXPECT_EQ(weights[k]->text(), QString::number(value, 'f', 1));
    EXPECT_EQ(weights[k]->geometry().right() + 1, 80);
    EXPECT_NEAR(weights[k]->y() + 7, (62 - value) / 2 * 312, 1.0);
    EXPECT_EQ(weights[k]->palette().color(QPalette::WindowText), QColor(kWeightColor));
  }
  EXPECT_EQ(weights.back()->y() + 7, 312);  // 60.0 at the bottom

  auto fats = captions<FatCaption>(view.valueAxisPanel);
  ASSERT_EQ(fats.size(), 11u);
  for (size_t k = 0; k < fats.size(); ++k) {
    SCOPED_TRACE(k);
    const int value = 20 - static_cast<int>(k);
    EXPECT_EQ(fats[k]->text(), QString::number(value));
    EXPECT_EQ(fats[k]->x(), 2);
    EXPECT_NEAR(fats[k]->y() + 7, (20 - value) / 10.0 * 312, 1.0);
    EXPECT_EQ(fats[k]->palette().color(QPalette::WindowText), QColor(kFatColor));
  }
  EXPECT_EQ(fats.front()->y(), -7);  // 20 at y 0, its upper half outside
  EXPECT_EQ(fats.back()->y() + 7, 312);

  // Weight 60..65: the walk lands on 65 itself.
  inputs.upperWeightText = QStringLiteral("65");
  state.graph.shownSeries = 1;
  view.redraw();
  weights = captions<WeightCaption>(view.valueAxisPanel);
  std::vector<QString> texts;
  for (auto* w : weights) texts.push_back(w->text());
  EXPECT_THAT(texts, ElementsAre("65", "64", "63", "62", "61", "60"));
  EXPECT_EQ(weights.front()->y() + 7, 0);
  EXPECT_EQ(weights.back()->y() + 7, 312);
}

TEST_F(GraphViewTest, WideRangeCreatesOnlyTheCaptionsItShows) {
  struct Case {
    const char *down, *up;
    size_t weights, fats;
  };
  for (const Case& c : {Case{"0", "200", 11, 21},    // every 20 kg and every 10 %
                        Case{"0", "500", 10, 50},    // every 50 kg; the walk stops short of 500
                        Case{"62", "60", 0, 0},      // an empty range has no captions
                        Case{"0", "1e12", 0, 0}}) {  // too wide to walk: no captions, no endless walk
    SCOPED_TRACE(std::string(c.down) + ".." + c.up);
    inputs.lowerWeightText = inputs.lowerFatText = QString::fromLatin1(c.down);
    inputs.upperWeightText = inputs.upperFatText = QString::fromLatin1(c.up);
    view.redraw();
    EXPECT_EQ(captions<WeightCaption>(view.valueAxisPanel).size(), c.weights);
    EXPECT_EQ(captions<FatCaption>(view.valueAxisPanel).size(), c.fats);
  }
}

TEST_F(GraphViewTest, CaptionColoursFollowTheLineColoursAtTheNextRedraw) {
  view.redraw();
  state.graph.weightLineColor = 0x00FF00;  // green
  auto weights = captions<WeightCaption>(view.valueAxisPanel);
  ASSERT_FALSE(weights.empty());
  EXPECT_EQ(weights.front()->palette().color(QPalette::WindowText), QColor(kWeightColor));
  view.redraw();
  weights = captions<WeightCaption>(view.valueAxisPanel);
  ASSERT_FALSE(weights.empty());
  EXPECT_EQ(weights.front()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

// ------------------------------------------------------------ failures, clicks

TEST_F(GraphViewTest, LimitThatIsNotANumberStopsTheRedrawAtTheValueAxes) {
  setRecords({{day(2010, 1, 5), Cell::number(61), Cell::number(15), Cell::number(1), Cell::number(1)}});
  view.redraw();
  const QImage before = view.plotPicture();

  inputs.firstDay = day(2010, 1, 2);
  inputs.lastDay = day(2010, 1, 12);
  inputs.upperFatText = QStringLiteral("abc");
  EXPECT_THROW(view.redraw(), ConversionError);
  // The date axis is rebuilt for the new range, the weight axis too; the body-fat
  // axis has its picture but no captions; the plot and the markers are not redrawn.
  EXPECT_EQ(captionTexts<DateCaption>(view.dateAxisPanel).front(), QStringLiteral("2"));
  EXPECT_EQ(captions<WeightCaption>(view.valueAxisPanel).size(), 10u);
  EXPECT_TRUE(captions<FatCaption>(view.valueAxisPanel).empty());
  EXPECT_TRUE(sameImage(view.valueAxisImage->picture(), axisBackgrounds().lightValueAxis()));
  EXPECT_TRUE(sameImage(view.plotPicture(), before));
  EXPECT_TRUE(sameImage(view.datePicture(), axisBackgrounds().dateAxis()));
}

TEST_F(GraphViewTest, ACellThatIsNotANumberStopsTheRedrawAtItsSeries) {
  // Both series shown: the weight line is drawn, the body-fat cell stops the
  // redraw before the body-fat line and the calorie bars.
  setRecords(
      {{day(2010, 1, 5), Cell::number(61), Cell::text(QStringLiteral("abc")), Cell::number(1), Cell::number(1)}});
  EXPECT_THROW(view.redraw(), ConversionError);
  QImage expected = background();
  fill(expected, square(387, 156), kWeightColor);
  EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  EXPECT_TRUE(sameImage(view.datePicture(), axisBackgrounds().dateAxis()));
  // The series drawn so far are the view's own.
  EXPECT_EQ(view.series().weight, (std::vector<ValuePoint>{{static_cast<DayNumber>(day(2010, 1, 5)), 61.0}}));
}

TEST_F(GraphViewTest, ClickingTheValueAxisSwapsLightAndDark) {
  window.show();
  view.redraw();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const size_t labels = view.valueAxisPanel->children().size();
  using Shade = ValueAxisImage::Shade;
  for (Shade shade : {Shade::Dark, Shade::Light, Shade::Dark}) {
    SCOPED_TRACE(shade == Shade::Dark ? "dark" : "light");
    QTest::mouseClick(view.valueAxisImage, Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_EQ(view.valueAxisImage->shade(), shade);
    EXPECT_TRUE(sameImage(view.valueAxisImage->picture(), shade == Shade::Dark ? axisBackgrounds().darkValueAxis()
                                                                               : axisBackgrounds().lightValueAxis()));
  }
  EXPECT_EQ(view.valueAxisPanel->children().size(), labels);  // the captions stay
  view.redraw();
  EXPECT_EQ(view.valueAxisImage->shade(), Shade::Light);
}

// A small plot for the trend and goal lines: 56 x 20 pixels, seven days,
// weight 60 to 62 kg (0.1 kg a row), body fat 10 to 20 %.
class SmallPlotTest : public GraphViewTest {
 protected:
  SmallPlotTest() {
    view.plotImage->resize(56, 20);
    inputs.background = QImage(56, 20, QImage::Format_RGB32);
    inputs.background.fill(kBackground);
    inputs.firstDay = day(2010, 1, 1);
    inputs.lastDay = day(2010, 1, 7);
    state.graph.trendLines = 1;
    state.graph.goalLines = 1;
  }
  static int x(int dayNumber) { return GetPixel(7, dayNumber, 56); }
  // Rows of a colour in a column.
  std::vector<int> rowsOf(int column, QRgb color) const {
    std::vector<int> rows;
    for (int y = 0; y < 20; ++y)
      if (view.plotPicture().pixel(column, y) == color) rows.push_back(y);
    return rows;
  }
  int count(QRgb color) const {
    int n = 0;
    for (int c = 0; c < 56; ++c) n += static_cast<int>(rowsOf(c, color).size());
    return n;
  }
};

const QRgb kLightWeight = qRgb(255, 127, 127);  // red lightened halfway to white
const QRgb kLightFat = qRgb(127, 127, 255);

TEST_F(SmallPlotTest, TrendLineRunsThroughTheSmoothedDaysInTheLightenedColour) {
  // 61.55 kg on day 1 and 60.35 kg on day 7; the days between lie on the line.
  // Trend: 61.55, 61.53, 61.492, 61.4378, 61.36902, 61.287118, 61.1934062,
  // at rows 4, 4, 5, 5, 6, 7, 8 (the last at x 56, just past the plot).
  setRecords({{day(2010, 1, 1), Cell::number(61.55), Cell::number(15), Cell(), Cell()},
              {day(2010, 1, 7), Cell::number(60.35), Cell(), Cell(), Cell()},
              {day(2010, 1, 9), Cell::number(60.0), Cell(), Cell(), Cell()}});  // after the range
  state.graph.shownSeries = 0;
  view.redraw();
  const int rows[] = {4, 4, 5, 5, 6, 7, 8};
  for (int n = 2; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(view.plotPicture().pixel(x(n), rows[n - 1]), kLightWeight);
  }
  // One unbroken 1-pixel line from day 1 to the plot's right edge, between
  // the rows of the days on either side; nothing left of day 1.
  for (int c = 0; c < 56; ++c) {
    SCOPED_TRACE(c);
    const std::vector<int> light = rowsOf(c, kLightWeight);
    if (c < x(1)) {
      EXPECT_TRUE(light.empty());
      continue;
    }
    ASSERT_FALSE(light.empty());
    const int n = std::min(6, 1 + (c - x(1)) * 6 / (x(7) - x(1)));
    EXPECT_GE(light.front(), rows[n - 1]);
    EXPECT_LE(light.back(), rows[n]);
    EXPECT_LE(light.size(), 2u);
  }
  EXPECT_EQ(count(kLightFat), 0);  // body fat is not shown

  // Both series: the body-fat trend too, a single day.
  state.graph.shownSeries = 2;
  view.redraw();
  EXPECT_EQ(view.plotPicture().pixel(x(1), GetPixel(10, 5, 20)), kLightFat);
  EXPECT_GT(count(kLightWeight), 0);

  // Hidden, or with a trend that ends before the range: no trend pixel.
  state.graph.trendLines = 0;
  view.redraw();
  EXPECT_EQ(count(kLightWeight) + count(kLightFat), 0);
  state.graph.trendLines = 1;
  setRecords({{day(2009, 12, 20), Cell::number(61), Cell(), Cell(), Cell()},
              {day(2009, 12, 31), Cell::number(61), Cell(), Cell(), Cell()}});
  view.redraw();
  EXPECT_EQ(count(kLightWeight), 0);
}

TEST_F(SmallPlotTest, GoalLineIsADottedRowWithinTheLimits) {
  state.graph.shownSeries = 2;
  struct Case {
    const char* goalW;
    const char* goalF;
    int goalVis;
    int rowW, rowF;  // -1: no line
  } cases[] = {
      {"61", "12", 1, 10, 16},                              // 12 % is 2 of 10 above the lower limit
      {"62", "20", 1, 0, 0},                                // on the upper limits
      {"62.5", "9.5", 1, -1, -1}, {"60", "10", 1, -1, -1},  // on the lower limits: row 20, below the plot
      {"", "abc", 1, -1, -1},     {"0", "-5", 1, -1, -1},  {"61", "12", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.goalW) + " " + c.goalF + " " + std::to_string(c.goalVis));
    state.dietPlan.goalWeight = QString::fromLatin1(c.goalW);
    state.dietPlan.goalFat = QString::fromLatin1(c.goalF);
    state.graph.goalLines = c.goalVis;
    view.redraw();
    QImage expected = inputs.background;
    for (int col = 0; col < 56; col += 2) {
      if (c.rowW >= 0) expected.setPixel(col, c.rowW, kWeightColor);
      if (c.rowF >= 0) expected.setPixel(col, c.rowF, kFatColor);
    }
    EXPECT_TRUE(sameImage(view.plotPicture(), expected));
  }

  // Only the goals of the series shown.
  state.dietPlan.goalWeight = QStringLiteral("61");
  state.dietPlan.goalFat = QStringLiteral("12");
  state.graph.goalLines = 1;
  state.graph.shownSeries = 1;
  view.redraw();
  EXPECT_TRUE(rowsOf(0, kWeightColor).empty());
  EXPECT_EQ(rowsOf(0, kFatColor), std::vector<int>{16});
}

TEST_F(SmallPlotTest, APlotRedrawMovesTheGoalLinesAtTheScalesShown) {
  state.graph.shownSeries = 2;
  state.graph.trendLines = 0;
  state.dietPlan.goalWeight = QStringLiteral("61");
  state.dietPlan.goalFat = QStringLiteral("12");
  const QImage startUp = view.plotPicture();
  view.redrawPlot();  // nothing drawn yet: nothing to redraw
  EXPECT_TRUE(sameImage(view.plotPicture(), startUp));
  view.redraw();
  ASSERT_EQ(rowsOf(0, kWeightColor), std::vector<int>{10});

  // A new plan with letters left in a limit edit: the plot takes the new
  // goals at the scales the axes show, and nothing is raised.
  inputs.upperWeightText = QStringLiteral("6x");
  state.dietPlan.goalWeight = QStringLiteral("62");
  state.dietPlan.goalFat = QStringLiteral("18");
  EXPECT_NO_THROW(view.redrawPlot());
  EXPECT_EQ(rowsOf(0, kWeightColor), std::vector<int>{0});
  EXPECT_EQ(rowsOf(0, kFatColor), std::vector<int>{4});
  EXPECT_EQ(count(kWeightColor), 28);
}

// The same graph painted at device pixel ratio 1 (view) and 2 (atTwo), with
// trend and goal lines.
class PixelRatioTest : public GraphViewTest {
 protected:
  PixelRatioTest() {
    other.resize(872, 669);
    state.graph.trendLines = 1;
    state.graph.goalLines = 1;
    state.dietPlan.goalWeight = QStringLiteral("61");
    state.dietPlan.goalFat = QStringLiteral("12");
    inputs.lastDay = day(2010, 1, 20);
    // A background with detail of its own: each pixel stays one block.
    for (int x = 0; x < 774; x += 7) inputs.background.setPixel(x, 100, qRgb(0, 128, 0));
    view.prepareStartup();
    atTwo.prepareStartup();
  }
  void redrawBoth() {
    view.redraw();
    atTwo.redraw();
  }
  static QImage doubled(const QImage& img) {
    return img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  static std::set<QRgb> colours(const QImage& img) {
    std::set<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) out.insert(img.pixel(x, y));
    return out;
  }

  QWidget other;
  GraphView atTwo{state, &other, [this] { return inputs; }, [] { return 2.0; }};
};

TEST_F(PixelRatioTest, RatioTwoPaintsEachPixelAsATwoByTwoBlockWithHardEdges) {
  // Level lines: the same weight and body fat every day, so the day lines,
  // the trend lines, the goal lines, the squares and the bars all run along
  // the pixel grid.
  std::vector<Record> records;
  for (int d = 3; d <= 12; ++d)
    records.push_back({day(2010, 1, static_cast<unsigned>(d)), Cell::number(61.5), Cell::number(15),
                       Cell::text(QString::number(d % 3)), Cell::text(QString::number((d + 1) % 3))});
  setRecords(records);
  redrawBoth();

  ASSERT_EQ(view.plotPicture().devicePixelRatio(), 1.0);
  ASSERT_EQ(atTwo.plotPicture().size(), QSize(1548, 624));
  EXPECT_EQ(atTwo.plotPicture().devicePixelRatio(), 2.0);
  EXPECT_EQ(atTwo.datePicture().devicePixelRatio(), 2.0);
  EXPECT_TRUE(sameImage(atTwo.plotPicture(), doubled(view.plotPicture())));
  EXPECT_TRUE(sameImage(atTwo.datePicture(), doubled(view.datePicture())));

  // The weight trend line lies on the day line: one pixel at ratio 1, two
  // device rows at ratio 2, with the background right below it.
  const QRgb light = qRgb(255, 127, 127);
  const int column = dateToX(DateScale(inputs.firstDay, inputs.lastDay, 774), day(2010, 1, 7)) + 15;
  std::vector<int> rows;
  for (int y = 0; y < 312; ++y)
    if (view.plotPicture().pixel(column, y) == light) rows.push_back(y);
  ASSERT_EQ(rows.size(), 1u);
  const int y = rows.front();
  ASSERT_EQ(view.plotPicture().pixel(column, y + 1), kBackground);
  const QImage& two = atTwo.plotPicture();
  for (int dx : {0, 1}) {
    SCOPED_TRACE(dx);
    EXPECT_EQ(two.pixel(2 * column + dx, 2 * y - 1), kWeightColor);
    EXPECT_EQ(two.pixel(2 * column + dx, 2 * y), light);
    EXPECT_EQ(two.pixel(2 * column + dx, 2 * y + 1), light);
    EXPECT_EQ(two.pixel(2 * column + dx, 2 * y + 2), kBackground);
  }

  // The captions stand where they stand at ratio 1.
  for (QWidget* panel : {view.dateAxisPanel, view.valueAxisPanel}) {
    QWidget* other = panel == view.dateAxisPanel ? atTwo.dateAxisPanel : atTwo.valueAxisPanel;
    const auto a = panel->findChildren<QLabel*>(), b = other->findChildren<QLabel*>();
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
      EXPECT_EQ(a[i]->geometry(), b[i]->geometry()) << a[i]->text().toStdString();
  }
}

TEST_F(PixelRatioTest, SlopedLinesAtRatioTwoBlendNoColours) {
  setRecords({{day(2010, 1, 2), Cell::number(61.8), Cell::number(18), Cell::text("2"), Cell::text("0")},
              {day(2010, 1, 5), Cell::number(60.4), Cell::number(11), Cell::text("1"), Cell::text("1")},
              {day(2010, 1, 9), Cell::number(61.9), Cell::number(16), Cell::text("0"), Cell::text("2")},
              {day(2010, 1, 16), Cell::number(60.9), Cell::number(13), Cell::text("1"), Cell::text("1")}});
  redrawBoth();
  // Every device pixel has a colour the picture at ratio 1 has: no edge is
  // smoothed into the background.
  EXPECT_EQ(colours(atTwo.plotPicture()), colours(view.plotPicture()));
  // The day squares are where they are at ratio 1, twice as large.
  const QImage one = view.plotPicture(), two = atTwo.plotPicture();
  for (const ValuePoint& p : view.series().weight) {
    const int x = dateToX(DateScale(inputs.firstDay, inputs.lastDay, 774), p.day);
    const int y = valueToY(valueScaleOf(inputs.upperWeightText, inputs.lowerWeightText, 312), plottedValue(p.value));
    SCOPED_TRACE(x);
    EXPECT_EQ(one.pixel(x - 2, y - 2), kWeightColor);
    EXPECT_EQ(two.pixel(2 * x - 4, 2 * y - 4), kWeightColor);
    EXPECT_EQ(two.pixel(2 * x + 3, 2 * y + 3), kWeightColor);
  }
}

}  // namespace
}  // namespace kumipo::graph
