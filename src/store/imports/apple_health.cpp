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

// The XML of a device, fed to the reader a block at a time: a device that
// fails mid-way (a damaged zip entry) ends the stream instead of being asked
// again and again.
class XmlStream {
 public:
  explicit XmlStream(QIODevice& device) : device_(device) {}

  QXmlStreamReader xml;

  // The next token; Invalid at the end of the data or at an error.
  QXmlStreamReader::TokenType next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = xml.readNext();
      if (t != QXmlStreamReader::Invalid || xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) return t;
      if (!feed()) return t;
    }
  }
  // True when the device failed before its end.
  bool readFailed() const { return readFailed_; }

 private:
  bool feed() {
    if (ended_) return false;
    const QByteArray block = device_.read(1 << 16);
    if (block.isEmpty()) {
      ended_ = true;
      readFailed_ = !device_.atEnd();
      return false;
    }
    xml.addData(block);
    return true;
  }

  QIODevice& device_;
  bool ended_ = false;
  bool readFailed_ = false;
};

}  // namespace

bool readAppleHealthXml(QIODevice& device, ReadFile& out) {
  XmlStream stream(device);
  QXmlStreamReader& xml = stream.xml;
  // The root element tells whether this is a health export at all.
  QXmlStreamReader::TokenType token = QXmlStreamReader::NoToken;
  while ((token = stream.next()) != QXmlStreamReader::StartElement && token != QXmlStreamReader::Invalid) {
  }
  if (token != QXmlStreamReader::StartElement || xml.name() != u"HealthData") return false;
  out.layout = QStringLiteral("Apple Health（export.xml）");
  // Room for as many readings as a file on disk could hold (a record takes
  // well over 100 bytes): address space only, touched as readings arrive, so
  // the list never stands twice in memory while it grows.
  if (!device.isSequential() && device.size() > 0) {
    out.readings.reserve(static_cast<std::size_t>(std::min<qint64>(device.size() / 100, 1 << 24)));
  }

  while ((token = stream.next()) != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument) {
    // The root closed: the export is whole (more data is not waited for).
    if (token == QXmlStreamReader::EndElement && xml.name() == u"HealthData") break;
    if (token != QXmlStreamReader::StartElement || xml.name() != u"Record") continue;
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
  if (stream.readFailed()) {
    out.refused.push_back(
        {static_cast<int>(xml.lineNumber()),
         QStringLiteral("ファイルを読めなくなったため、ここから先は読めません（%1）。").arg(device.errorString())});
  } else if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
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
