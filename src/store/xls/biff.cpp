#include "store/xls/biff.h"

#include <cstring>

namespace kumipo::xls::biff {

QString writerMark() { return QStringLiteral("Kumipo"); }

bool isBuiltinDateFormat(int ifmt) {
  return (ifmt >= 14 && ifmt <= 22) || (ifmt >= 45 && ifmt <= 47) || (ifmt >= 27 && ifmt <= 36) ||
         (ifmt >= 50 && ifmt <= 58);
}

bool isDateFormatCode(const QString& code) {
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = code.at(i).toLower().unicode();
    switch (c) {
      case u'"': {  // quoted literal
        const qsizetype close = code.indexOf(u'"', i + 1);
        if (close < 0) return false;
        i = close;
        break;
      }
      case u'\\':  // escaped character
      case u'_':   // space as wide as the next character
      case u'*':   // fill with the next character
        ++i;
        break;
      case u'[': {  // [Red], [$-411], [>=100]; [h], [mm], [ss] are elapsed times
        const qsizetype close = code.indexOf(u']', i + 1);
        if (close < 0) return false;
        const QString inner = code.mid(i + 1, close - i - 1).toLower();
        if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size() ||
                                 inner.count(u's') == inner.size())) {
          return true;
        }
        i = close;
        break;
      }
      case u';':  // only the first section decides
        return false;
      case u'g':
        if (code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
          i += 6;
          break;
        }
        return true;  // era name
      case u'e':
        if (i + 1 < n && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-')) {
          ++i;  // exponent
          break;
        }
        return true;  // era year
      case u'y':
      case u'm':
      case u'd':
      case u'h':
      case u's':
        return true;
      default:
        break;
    }
  }
  return false;
}

double serialFromExcel(double value, bool date1904) {
  if (date1904) return value + 1462.0;
  if (value >= 1.0 && value < 61.0) return value + 1.0;
  return value;
}

double excelFromSerial(double serial) {
  if (serial >= 2.0 && serial < 61.0) return serial - 1.0;
  return serial;
}

double decodeRk(std::uint32_t rk) {
  double v;
  if (rk & 0x02u) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  if (rk & 0x01u) v /= 100.0;
  return v;
}

}  // namespace kumipo::xls::biff
