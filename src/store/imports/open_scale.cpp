// openScale: DATE,TIME,WEIGHT,BODY_FAT,…,COMMENT (any case and order), and
// its older dateTime,weight,fat,…,comment. Weights in kilograms.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

namespace {

struct Columns {
  int date = -1, time = -1, dateTime = -1, weight = -1, fat = -1, comment = -1;
};

std::optional<Columns> columns(const QStringList& names) {
  Columns c;
  c.date = columnOf(names, {u"DATE"}, Qt::CaseInsensitive);
  c.time = columnOf(names, {u"TIME"}, Qt::CaseInsensitive);
  c.dateTime = columnOf(names, {u"dateTime"}, Qt::CaseInsensitive);
  c.weight = columnOf(names, {u"WEIGHT"}, Qt::CaseInsensitive);
  c.fat = columnOf(names, {u"BODY_FAT", u"FAT"}, Qt::CaseInsensitive);
  c.comment = columnOf(names, {u"COMMENT"}, Qt::CaseInsensitive);
  if (c.date >= 0 && c.time >= 0 && (c.weight >= 0 || c.fat >= 0 || c.comment >= 0)) {
    c.dateTime = -1;
    return c;
  }
  if (c.dateTime >= 0 && c.weight >= 0) {
    c.date = c.time = -1;
    return c;
  }
  return std::nullopt;
}

}  // namespace

bool readOpenScale(const TextInput& in, ReadFile& out) {
  std::optional<Columns> cols;
  const auto header = findHeader(in.text, [&](const QStringList& names) { return bool(cols = columns(names)); });
  if (!header) return false;
  const Columns c = *cols;
  out.layout = c.dateTime >= 0 ? QStringLiteral("openScale（dateTime, weight, fat）")
                               : QStringLiteral("openScale（DATE, TIME, …）");
  const bool decimalComma = header->sep != u',';
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
        const QString when = c.dateTime >= 0 ? cell(c.dateTime) : cell(c.date);
        const auto moment = parseMoment(when);
        if (!moment) return RowVerdict::refused(QStringLiteral("日付「%1」を読めません。").arg(shown(when)));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        if (c.time >= 0 && !cell(c.time).trimmed().isEmpty()) {
          const auto t = parseTimeOfDay(cell(c.time));
          if (!t) return RowVerdict::refused(QStringLiteral("時刻「%1」を読めません。").arg(shown(cell(c.time))));
          r.timeOfDay = *t;
        }
        if (c.weight >= 0) {
          if (QString e = takeWeight(r, cell(c.weight), model::WeightUnit::Kg, decimalComma); !e.isEmpty()) {
            return RowVerdict::refused(e);
          }
        }
        if (c.fat >= 0) {
          if (QString e = takeFat(r, cell(c.fat), decimalComma); !e.isEmpty()) return RowVerdict::refused(e);
        }
        if (c.comment >= 0) {
          if (QString e = takeNote(r, cell(c.comment), in.limits.maxTextLength); !e.isEmpty()) {
            return RowVerdict::refused(e);
          }
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
