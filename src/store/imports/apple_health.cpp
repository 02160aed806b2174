// Apple Health's export.xml, read as a stream (it reaches gigabytes): the
// <Record> elements of body mass (kg or lb) and body fat (a fraction: 0.162
// is 16.2 %), at their startDate with its zone. Every other record is
// skipped.
#include <QXmlStreamReader>

#include "model/import_plan.h"
#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

namespace {

constexpr QStringView kBodyMass = u"HKQuantityTypeIdentifierBodyMass";
constexpr QStringView kBodyFat = u"HKQuantityTypeIdentifierBodyFatPercentage";

}  // namespace

bool readAppleHealthXml(QIODevice& device, ReadFile& out) {
  QXmlStreamReader xml(&device);
  // The root element tells whether this is a health export at all.
  while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
  }
  if (xml.hasError() || xml.name() != u"HealthData") return false;
  out.layout = QStringLiteral("Apple Health（export.xml）");
  // Room for as many readings as the file could hold (a record takes well
  // over 100 bytes): address space only, touched as readings arrive, so the
  // list never stands twice in memory while it grows.
  if (device.size() > 0) {
    out.readings.reserve(static_cast<std::size_t>(device.size() / 100));
  }

  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Record") continue;
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(QLatin1String("type"));
    const bool mass = type == kBodyMass;
    if (!mass && type != kBodyFat) continue;
    const int line = static_cast<int>(xml.lineNumber());
    auto refuse = [&](QString why) { out.refused.push_back({line, std::move(why)}); };
    const QString when = a.value(QLatin1String("startDate")).toString();
    const auto moment = parseMoment(when);
    if (!moment) {
      refuse(QStringLiteral("日時「%1」を読めません。").arg(shown(when)));
      continue;
    }
    model::Reading r;
    r.line = line;
    r.values.day = moment->day;
    r.timeOfDay = moment->timeOfDay;
    const QString unit = a.value(QLatin1String("unit")).toString();
    const QString value = a.value(QLatin1String("value")).toString();
    QString why;
    if (mass) {
      if (unit == u"kg") {
        why = takeWeight(r, value, model::WeightUnit::Kg);
      } else if (unit == u"lb") {
        why = takeWeight(r, value, model::WeightUnit::Lb);
      } else {
        why = QStringLiteral("体重の単位「%1」は kg でも lb でもありません。").arg(shown(unit));
      }
    } else if (unit != u"%") {
      why = QStringLiteral("体脂肪率の単位「%1」は % ではありません。").arg(shown(unit));
    } else {
      const auto fraction = parseMeasure(value);
      if (!fraction || *fraction > 1) {
        why = QStringLiteral("体脂肪率「%1」が 0 から 1 の割合ではありません。").arg(shown(value));
      } else {
        r.values.fat = model::roundedTo(*fraction * 100, 1);
        r.fields |= model::kFat;
      }
    }
    if (!why.isEmpty()) {
      refuse(why);
    } else if (r.fields == 0) {
      ++out.linesWithoutValues;
    } else {
      out.readings.push_back(std::move(r));
    }
  }
  if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
    out.refused.push_back(
        {static_cast<int>(xml.lineNumber()),
         QStringLiteral("XML が壊れているため、ここから先は読めません（%1）。").arg(xml.errorString())});
  } else if (xml.hasError()) {
    out.refused.push_back({static_cast<int>(xml.lineNumber()),
                           QStringLiteral("ファイルが途中で終わっています。ここから先は読めません。")});
  }
  return true;
}

}  // namespace kumipo::imports
