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
        auto cell = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(date));
        if (!moment) return RowVerdict::refused(QStringLiteral("日付「%1」を読めません。").arg(shown(cell(date))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (QString e = takeWeight(r, cell(weight), model::WeightUnit::Kg); !e.isEmpty()) return RowVerdict::refused(e);
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
