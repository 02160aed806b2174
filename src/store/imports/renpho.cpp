// Renpho: Time of Measurement,Weight(kg),BMI,Body Fat(%),… (Weight(lb) for a
// pound account); "--" for no value.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readRenpho(const TextInput& in, ReadFile& out) {
  int time = -1, weight = -1, fat = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    time = columnOf(names, {u"Time of Measurement"});
    weight = columnOf(names, {u"Weight(kg)", u"Weight(lb)", u"Weight(lbs)"});
    fat = columnOf(names, {u"Body Fat(%)"});
    return time >= 0 && weight >= 0;
  });
  if (!header) return false;
  const model::WeightUnit unit = unitOfHeader(header->names[weight]);
  out.layout = QStringLiteral("Renpho（Time of Measurement, …）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(time));
        if (!moment) return RowVerdict::refused(QStringLiteral("日時「%1」を読めません。").arg(shown(cell(time))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (QString e = takeWeight(r, cell(weight), unit); !e.isEmpty()) return RowVerdict::refused(e);
        if (fat >= 0) {
          if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
