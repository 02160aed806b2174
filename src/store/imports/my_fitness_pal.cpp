// MyFitnessPal's measurements: Date,Body Fat %,Weight. The weight is in the
// account's unit, which the file does not say.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readMyFitnessPal(const TextInput& in, ReadFile& out) {
  int date = -1, fat = -1, weight = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    date = columnOf(names, {u"Date"});
    fat = columnOf(names, {u"Body Fat %"});
    weight = columnOf(names, {u"Weight"});
    return date >= 0 && fat >= 0 && weight >= 0 && names.size() == 3;
  });
  if (!header) return false;
  out.layout = QStringLiteral("MyFitnessPal（Date, Body Fat %, Weight）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        return RowVerdict::after(
            r, {takeMoment(r, cell(f, date)), takeWeight(r, cell(f, weight), model::WeightUnit::Unstated),
                takeFat(r, cell(f, fat))});
      },
      out);
  return true;
}

}  // namespace kumipo::imports
