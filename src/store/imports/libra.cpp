// Libra: "#Version:5", "#Units:kg" (or lbs), then
// "#date;weight;weight trend;body fat;body fat trend;log" and rows like
// "2008-09-07T06:00:00.000Z;84.1;83.3;15.3;15.3;text". Trends are no
// readings; the log is the day's note.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readLibra(const TextInput& in, ReadFile& out) {
  QStringView text(in.text);
  while (!text.isEmpty() && (text.front() == QChar(0xFEFF) || text.front().isSpace())) text = text.mid(1);
  if (!text.startsWith(u"#Version:")) return false;

  std::optional<model::WeightUnit> unit;
  bool headerSeen = false;
  int line = 0;
  for (QStringView l : QStringView(in.text).split(u'\n')) {
    ++line;
    if (l.endsWith(u'\r')) l.chop(1);
    const QStringView t = l.trimmed();
    if (t.isEmpty()) continue;
    if (t.startsWith(u'#')) {
      if (t.startsWith(u"#Units:")) {
        const QStringView u = t.mid(7).trimmed();
        if (u == u"kg") unit = model::WeightUnit::Kg;
        if (u == u"lbs" || u == u"lb") unit = model::WeightUnit::Lb;
      }
      if (t.startsWith(u"#date;weight")) headerSeen = true;
      continue;
    }
    if (!headerSeen || !unit) break;
    const QList<QStringView> f = l.split(u';');
    model::Reading r;
    r.line = line;
    auto refuse = [&](QString why) { out.refused.push_back({line, std::move(why)}); };
    const auto moment = parseMoment(f[0]);
    if (!moment) {
      refuse(QStringLiteral("日時「%1」を読めません。").arg(shown(f[0].toString())));
      continue;
    }
    r.values.day = moment->day;
    r.timeOfDay = moment->timeOfDay;
    if (QString e = takeWeight(r, f.value(1).toString(), *unit); !e.isEmpty()) {
      refuse(e);
      continue;
    }
    if (QString e = takeFat(r, f.value(3).toString()); !e.isEmpty()) {
      refuse(e);
      continue;
    }
    // The log is the rest of the line, semicolons and all.
    const qsizetype logAt = f.size() > 5 ? f[5].data() - l.data() : l.size();
    if (QString e = takeNote(r, l.mid(logAt).toString(), in.limits.maxTextLength); !e.isEmpty()) {
      refuse(e);
      continue;
    }
    if (r.fields == 0) {
      ++out.linesWithoutValues;
      continue;
    }
    out.readings.push_back(std::move(r));
  }
  if (!headerSeen || !unit) {
    out.refusal = QStringLiteral("Libra のファイルに「#Units:」か「#date;weight;…」の行がありません。");
    return true;
  }
  out.layout = QStringLiteral("Libra（#Version, #Units）");
  return true;
}

}  // namespace kumipo::imports
