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
        return RowVerdict::after(
            r, {takeMoment(r, cell(f, time)), takeWeight(r, cell(f, weight), unit), takeFat(r, cell(f, fat))});
      },
      out);
  return true;
}

}  // namespace kumipo::imports
