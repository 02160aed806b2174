/*
 * Translates cell values between the workbook and the diary, one function for each direction.
 * Neither rejects anything: what does not fit the expected type is kept in a plainer form, as a
 * number or text.
 */
#include "store/cell_values.h"

#include <cmath>

#include "core/date_text.h"
#include "core/number_text.h"

namespace kumipo::store {

Cell cellFromValue(const xls::Value& v) {
  switch (v.kind) {
    case xls::Value::Kind::Empty:
      return Cell::empty();
    case xls::Value::Kind::Number:
      return Cell::number(v.number);
    case xls::Value::Kind::Date:
      // A date serial outside the representable range stays visible as its bare number.
      return isRepresentableDate(v.number) ? Cell::date(v.number) : Cell::number(v.number);
    case xls::Value::Kind::Text:
      return v.text.isEmpty() ? Cell::empty() : Cell::text(v.text);
    case xls::Value::Kind::Bool:
    case xls::Value::Kind::Error:
      return Cell::text(v.errorText());
  }
  return Cell::empty();
}

xls::Value valueForColumn(int col, const CellInput& input) {
  if (const int* i = std::get_if<int>(&input)) return xls::Value::num(*i);
  const QString& text = std::get<QString>(input);
  if (text.isEmpty()) return xls::Value::empty();
  switch (col) {
    case 0:  // the day
      if (const auto serial = parseDateText(text)) return xls::Value::date(*serial);
      break;
    case 1:  // weight
    case 2:  // body fat
      if (const auto number = parseDecimal(text)) {
        // A number too large for a double becomes infinite and is stored as the typed text
        // instead.
        const double d = static_cast<double>(*number);
        if (std::isfinite(d)) return xls::Value::num(d);
      }
      break;
    case 3:  // calorie levels
    case 4: {
      bool ok = false;
      // " 3 " becomes the number 3, while "3.5" is no whole number and stays text.
      const int n = text.trimmed().toInt(&ok);
      if (ok) return xls::Value::num(n);
      break;
    }
    default:
      break;
  }
  return xls::Value::str(text);
}

}  // namespace kumipo::store
