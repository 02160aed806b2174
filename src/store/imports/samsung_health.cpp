// Samsung Health's com.samsung.health.weight.<n>.csv: a line naming the data
// (com.samsung.health.weight,<version>,<n>), then the header, whose names
// may carry the data's name as a prefix; start_time in UTC; trailing commas.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

namespace {

const QString kPrefix = QStringLiteral("com.samsung.health.weight.");

}  // namespace

bool readSamsungHealth(const TextInput& in, ReadFile& out) {
  QStringView text(in.text);
  if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
  if (!text.startsWith(u"com.samsung.health.weight,")) return false;
  int start = -1, weight = -1, fat = -1;
  const auto header = findHeader(
      in.text,
      [&](QStringList names) {
        for (QString& n : names) {
          if (n.startsWith(kPrefix)) n = n.mid(kPrefix.size());
        }
        start = columnOf(names, {u"start_time"});
        weight = columnOf(names, {u"weight"});
        fat = columnOf(names, {u"body_fat"});
        return start >= 0 && weight >= 0;
      },
      1);
  if (!header) {
    out.refusal = QStringLiteral("Samsung Health のファイルに start_time と weight の列がありません。");
    return true;
  }
  out.layout = QStringLiteral("Samsung Health（com.samsung.health.weight）");
  readRows(
      header->records, 2,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(start), Zone::Utc);
        if (!moment) return RowVerdict::refused(QStringLiteral("日時「%1」を読めません。").arg(shown(cell(start))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (QString e = takeWeight(r, cell(weight), model::WeightUnit::Kg); !e.isEmpty()) return RowVerdict::refused(e);
        if (fat >= 0) {
          if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
