// Google Fit's Daily Summaries.csv from Takeout: Date,Average weight (kg),…
// one row a day, the weight empty on days without one.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readGoogleFit(const TextInput& in, ReadFile& out) {
  int date = -1, weight = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    date = columnOf(names, {u"Date"});
    weight = columnOf(names, {u"Average weight (kg)"});
    return date >= 0 && weight >= 0;
  });
  if (!header) return false;
  out.layout = QStringLiteral("Google Fit（Daily Summaries.csv）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        return RowVerdict::after(r,
                                 {takeMoment(r, cell(f, date)), takeWeight(r, cell(f, weight), model::WeightUnit::Kg)});
      },
      out);
  return true;
}

}  // namespace kumipo::imports
