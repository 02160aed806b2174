// trale's text: a "#Date…" heading, then "<date-time> <weight>" lines in
// kilograms; other lines starting with "#" are notes of the file.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readTrale(const TextInput& in, ReadFile& out) {
  qsizetype start = 0;
  while (start < in.text.size() && (in.text[start] == u'\r' || in.text[start] == u'\n')) ++start;
  if (!QStringView(in.text).mid(start).startsWith(u"#Date")) return false;
  out.layout = QStringLiteral("trale（#Date のテキスト）");
  int line = 0;
  for (QStringView l : QStringView(in.text).split(u'\n')) {
    ++line;
    if (l.endsWith(u'\r')) l.chop(1);
    const QStringView t = l.trimmed();
    if (t.isEmpty() || t.startsWith(u'#')) continue;
    qsizetype gap = 0;
    while (gap < t.size() && t[gap] != u' ' && t[gap] != u'\t') ++gap;
    const QString when = t.left(gap).toString();
    const QString weight = t.mid(gap).trimmed().toString();
    const auto moment = parseMoment(when);
    if (!moment || moment->timeOfDay < 0) {
      out.refused.push_back({line, QStringLiteral("日時「%1」を読めません。").arg(shown(when))});
      continue;
    }
    model::Reading r;
    r.line = line;
    r.values.day = moment->day;
    r.timeOfDay = moment->timeOfDay;
    if (QString e = takeWeight(r, weight, model::WeightUnit::Kg, true); !e.isEmpty() || r.fields == 0) {
      out.refused.push_back({line, e.isEmpty() ? QStringLiteral("体重がありません。") : e});
      continue;
    }
    out.readings.push_back(std::move(r));
  }
  return true;
}

}  // namespace kumipo::imports
