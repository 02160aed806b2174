// Withings' weight.csv: Date,"Weight (kg)","Fat mass (kg)",…,Comments, newest
// first; a pound account writes (lb). The body fat is the fat mass's share of
// the weight.
#include "model/import_plan.h"
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

bool readWithings(const TextInput& in, ReadFile& out) {
  int date = -1, weight = -1, fatMass = -1, comments = -1;
  model::WeightUnit unit = model::WeightUnit::Kg;
  auto accepts = [&](const QStringList& names) {
    date = columnOf(names, {u"Date"});
    weight = columnOf(names, {u"Weight (kg)", u"Weight (lb)"});
    fatMass = columnOf(names, {u"Fat mass (kg)", u"Fat mass (lb)"});
    comments = columnOf(names, {u"Comments"});
    return date == 0 && weight >= 0 && fatMass >= 0;
  };
  const auto header = findHeader(in.text, accepts);
  if (!header) return false;
  unit = unitOfHeader(header->names[weight]);
  if (unitOfHeader(header->names[fatMass]) != unit) {
    out.refusal =
        QStringLiteral("体重と脂肪量の単位が違います（%1、%2）。").arg(header->names[weight], header->names[fatMass]);
    return true;
  }
  out.layout = QStringLiteral("Withings（weight.csv）");
  readRows(
      header->records, 1,
      [&](const QStringList& f, model::Reading& r) -> RowVerdict {
        if (QString e = takeMoment(r, cell(f, date)); !e.isEmpty()) return RowVerdict::refused(e);
        if (QString e = takeWeight(r, cell(f, weight), unit); !e.isEmpty()) return RowVerdict::refused(e);
        const QString fatMassText = cell(f, fatMass);
        if (!isNoValue(fatMassText)) {
          const auto mass = parseMeasure(fatMassText);
          if (!mass)
            return RowVerdict::refused(
                QStringLiteral("脂肪量「%1」が 0 以上の数値ではありません。").arg(shown(fatMassText)));
          if (!r.values.weight || *r.values.weight <= 0 || *mass > *r.values.weight) {
            return RowVerdict::refused(QStringLiteral("脂肪量「%1」から体脂肪率を求められません（体重「%2」）。")
                                           .arg(shown(fatMassText), shown(cell(f, weight))));
          }
          r.values.fat = model::roundedTo(*mass / *r.values.weight * 100, 1);
          r.fields |= model::kFat;
        }
        return RowVerdict::after(r, {takeNote(r, cell(f, comments), in.limits.maxTextLength)});
      },
      out);
  return true;
}

}  // namespace kumipo::imports
