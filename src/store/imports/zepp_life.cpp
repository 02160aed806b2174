// Zepp Life (Mi Fit) BODY_<n>.csv: time,weight,height,bmi,fatRate,… with
// times in UTC ("2024-03-02 06:41:12+0000"), "null" for no value; a row with
// weight 0.0 is no weigh-in.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readZeppLife(const TextInput& in, ReadFile& out) {
  int time = -1, weight = -1, fat = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    time = columnOf(names, {u"time"});
    weight = columnOf(names, {u"weight"});
    fat = columnOf(names, {u"fatRate"});
    return time >= 0 && weight >= 0 && fat >= 0;
  });
  if (!header) return false;
  out.layout = QStringLiteral("Zepp Life（BODY_….csv）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(time), Zone::Utc);
        if (!moment) return RowVerdict::refused(QStringLiteral("日時「%1」を読めません。").arg(shown(cell(time))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (QString e = takeWeight(r, cell(weight), model::WeightUnit::Kg); !e.isEmpty()) return RowVerdict::refused(e);
        if (!r.values.weight || *r.values.weight == 0) return RowVerdict::noValues();
        if (const auto rate = parseMeasure(cell(fat)); !rate || *rate != 0) {
          if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
