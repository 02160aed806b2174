// TrendWeight: the raw Date,Time,Weight,Body Fat % or the computed
// Date,Actual Weight,Weight Is Interpolated,Trend Weight,Actual Fat %,Fat Is
// Interpolated,Trend Fat %. Interpolated values and trends are no readings;
// the unit is the account's, which the file does not say.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

namespace {

bool isTrue(const QString& text) { return text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0; }

}  // namespace

bool readTrendWeight(const TextInput& in, ReadFile& out) {
  const QStringList raw = {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Weight"),
                           QStringLiteral("Body Fat %")};
  int date = -1, time = -1, weight = -1, weightInterpolated = -1, fat = -1, fatInterpolated = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    date = columnOf(names, {u"Date"});
    if (names == raw) {
      time = 1, weight = 2, fat = 3;
      return true;
    }
    weight = columnOf(names, {u"Actual Weight"});
    weightInterpolated = columnOf(names, {u"Weight Is Interpolated"});
    fat = columnOf(names, {u"Actual Fat %"});
    fatInterpolated = columnOf(names, {u"Fat Is Interpolated"});
    return date >= 0 && weight >= 0 && weightInterpolated >= 0 && columnOf(names, {u"Trend Weight"}) >= 0;
  });
  if (!header) return false;
  out.layout = time >= 0 ? QStringLiteral("TrendWeight（Date, Time, Weight, Body Fat %）")
                         : QStringLiteral("TrendWeight（Actual Weight, Trend Weight, …）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(date));
        if (!moment) return RowVerdict::refused(QStringLiteral("日付「%1」を読めません。").arg(shown(cell(date))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (time >= 0 && !cell(time).trimmed().isEmpty()) {
          const auto t = parseTimeOfDay(cell(time));
          if (!t) return RowVerdict::refused(QStringLiteral("時刻「%1」を読めません。").arg(shown(cell(time))));
          r.timeOfDay = *t;
        }
        if (!isTrue(cell(weightInterpolated))) {
          if (QString e = takeWeight(r, cell(weight), model::WeightUnit::Unstated); !e.isEmpty()) {
            return RowVerdict::refused(e);
          }
        }
        if (fat >= 0 && !isTrue(cell(fatInterpolated))) {
          if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
