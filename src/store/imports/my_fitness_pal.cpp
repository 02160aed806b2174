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
        auto cell = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(date));
        if (!moment) return RowVerdict::refused(QStringLiteral("日付「%1」を読めません。").arg(shown(cell(date))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (QString e = takeWeight(r, cell(weight), model::WeightUnit::Unstated); !e.isEmpty()) {
          return RowVerdict::refused(e);
        }
        if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
