// eufy: Time,Family Members,WEIGHT (kg),BMI,BODY FAT %,… ((lbs) for a pound
// account); the readings of several people in one file, their names
// sometimes with trailing blanks.
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readEufy(const TextInput& in, ReadFile& out) {
  int time = -1, member = -1, weight = -1, fat = -1;
  const auto header = findHeader(in.text, [&](const QStringList& names) {
    time = columnOf(names, {u"Time"});
    member = columnOf(names, {u"Family Members"});
    weight = columnOf(names, {u"WEIGHT (kg)", u"WEIGHT (lbs)", u"WEIGHT (lb)"});
    fat = columnOf(names, {u"BODY FAT %"});
    return time >= 0 && member >= 0 && weight >= 0;
  });
  if (!header) return false;
  const model::WeightUnit unit = unitOfHeader(header->names[weight]);
  out.layout = QStringLiteral("eufy（Time, Family Members, …）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        auto cell = [&](int i) { return i >= 0 && i < f.size() ? f[i] : QString(); };
        const auto moment = parseMoment(cell(time));
        if (!moment) return RowVerdict::refused(QStringLiteral("日時「%1」を読めません。").arg(shown(cell(time))));
        r.values.day = moment->day;
        r.timeOfDay = moment->timeOfDay;
        const QString name = cell(member).trimmed();
        r.member = static_cast<int>(out.members.indexOf(name));
        if (r.member < 0) {
          out.members << name;
          r.member = static_cast<int>(out.members.size()) - 1;
        }
        if (QString e = takeWeight(r, cell(weight), unit); !e.isEmpty()) return RowVerdict::refused(e);
        if (fat >= 0) {
          if (QString e = takeFat(r, cell(fat)); !e.isEmpty()) return RowVerdict::refused(e);
        }
        return RowVerdict::of(r);
      },
      out);
  return true;
}

}  // namespace kumipo::imports
