#include "graph/axis_ticks.h"

#include "core/date_text.h"
#include "core/number_text.h"
#include "graph/scale.h"

namespace kumipo::graph {
namespace {

// The longest value walk that is made: 100,000 steps of 0.1, a range of
// 10,000. A wider range (only a mistyped limit gives one) would take minutes,
// or never end once 0.1 no longer changes the distance; its axis shows no
// captions, like a range of 0.
constexpr double kMaxValueWalk = 10000.0;

// The value-axis mode of a range: which caption spacing the axis uses.
int valueMode(double range, TickAxis axis) {
  if (range <= 2) return 0;
  if (range <= 4) return 1;
  if (range <= 6) return 2;
  if (range <= 10) return 3;
  if (range <= 20) return 4;
  if (range <= 50) return 5;
  if (range <= 100) return 6;
  if (axis != TickAxis::Weight) return 6;
  return range <= 200 ? 7 : 8;
}

bool isEvenDigit(QChar c) { return c == u'0' || c == u'2' || c == u'4' || c == u'6' || c == u'8'; }

}  // namespace

std::optional<QString> dateCaption(int mode, double date) {
  if (mode < 0 || mode > 6 || !isRepresentableDate(date)) return std::nullopt;
  const Ymd ymd = ymdFromSerial(date);
  const unsigned day = static_cast<unsigned>(ymd.day());
  const unsigned month = static_cast<unsigned>(ymd.month());
  const QString yearMonth1 = QStringLiteral("年1月");
  switch (mode) {
    case 0:
      return day == 1 ? formatDate(date, QStringLiteral("m/d")) : QString::number(day);
    case 1:
      return formatDate(date, QStringLiteral("m/d"));
    case 2:
      if (day != 1 && day != 15) return std::nullopt;
      return formatDate(date, QStringLiteral("m/d"));
    case 3:
      if (day != 1) return std::nullopt;
      return month == 1 ? formatDate(date, QStringLiteral("yy")) + yearMonth1
                        : QString::number(month) + QStringLiteral("月");
    case 4:
      if (day != 1 || month % 2 == 0) return std::nullopt;
      return month == 1 ? formatDate(date, QStringLiteral("yy")) + yearMonth1
                        : QString::number(month) + QStringLiteral("月");
    case 5:
      if (day != 1 || (month != 1 && month != 7)) return std::nullopt;
      return formatDate(date, QStringLiteral("yy")) + (month == 1 ? yearMonth1 : QStringLiteral("年7月"));
    default:  // 6
      if (day != 1 || month != 1) return std::nullopt;
      return formatDate(date, QStringLiteral("yy")) + QStringLiteral("年");
  }
}

std::vector<Tick> dateTicks(double start, double end, int width) {
  const int dayCount = DayCount(start, end);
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
  std::vector<Tick> ticks;
  double d = start;
  for (int i = 0; i < dayCount; i += step, d += step) {
    if (std::optional<QString> caption = dateCaption(mode, d)) {
      ticks.push_back({TickAxis::Date, GetPixel(dayCount, i, width), std::move(*caption)});
    }
  }
  return ticks;
}

std::optional<QString> valueCaption(TickAxis axis, int mode, double value) {
  const bool weight = axis == TickAxis::Weight;
  const QString s = formatThousands(value, 1);
  const qsizetype n = s.size();
  const QChar t = s.at(n - 1);                     // tenths
  const QChar u = n >= 3 ? s.at(n - 3) : s.at(0);  // units
  const QChar w = n >= 4 ? s.at(n - 4) : s.at(0);  // tens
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
      return std::nullopt;
  }
  if (!shown) return std::nullopt;
  return oneDecimal ? s : formatThousands(value, 0);
}

std::vector<Tick> valueTicks(TickAxis axis, const ValueScale& scale) {
  const double range = scale.span;
  const int height = scale.height;
  std::vector<Tick> ticks;
  if (!(range <= kMaxValueWalk)) return ticks;
  const int mode = valueMode(range, axis);
  double v = scale.down;
  for (double o = 0.0; o < range; v += 0.1, o += 0.1) {
    if (std::optional<QString> caption = valueCaption(axis, mode, v)) {
      ticks.push_back({axis, GetPixel(range, range - o, height), std::move(*caption)});
    }
  }
  return ticks;
}

}  // namespace kumipo::graph
