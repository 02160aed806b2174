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
        const QString name = cell(f, member).trimmed();
        r.member = static_cast<int>(out.members.indexOf(name));
        if (r.member < 0) {
          out.members << name;
          r.member = static_cast<int>(out.members.size()) - 1;
        }
        return RowVerdict::after(
            r, {takeMoment(r, cell(f, time)), takeWeight(r, cell(f, weight), unit), takeFat(r, cell(f, fat))});
      },
      out);
  return true;
}

}  // namespace kumipo::imports
