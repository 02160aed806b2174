#include "graph/scale.h"

#include <cmath>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace kumipo::graph {

int GetPixel(double Span, double Offset, double Extent) {
  if (Span == 0) return 0;
  const double q = static_cast<double>(static_cast<long double>(Offset) / static_cast<long double>(Span));
  const long double product = static_cast<long double>(q) * static_cast<long double>(Extent);
  const long double t = std::trunc(product);
  if (!std::isfinite(static_cast<double>(t)) || t > 2147483647.0L || t < -2147483648.0L) {
    throw ConversionError(QStringLiteral("座標が範囲外です。"));
  }
  return static_cast<int>(t);
}

int DayCount(double Start, double End) {
  const long long n = roundHalfAway(End - Start) + 1;
  if (n > 2147483647LL || n < -2147483647LL) throw ConversionError(QStringLiteral("日付の範囲が大きすぎます。"));
  return static_cast<int>(n);
}

int DayNumber(double Start, double date) {
  const long long n = roundHalfAway(date - Start + 1);
  if (n > 2147483647LL || n < -2147483647LL) throw ConversionError(QStringLiteral("日付の範囲が大きすぎます。"));
  return static_cast<int>(n);
}

int DateToX(const QString& dateText, double Start, double End, int width) {
  const double d = strToDate(dateText);
  return GetPixel(DayCount(Start, End), DayNumber(Start, d), width);
}

int ValueToY(const QString& valueText, const QString& upText, const QString& downText, int height) {
  const long double v = strToFloatExtended(valueText);
  const double down = strToFloat(downText);
  const double up = strToFloat(upText);
  const double a = static_cast<double>(v - static_cast<long double>(down));
  const double r = up - down;
  const double b = r - a;
  return GetPixel(r, b, height);
}

}  // namespace kumipo::graph
