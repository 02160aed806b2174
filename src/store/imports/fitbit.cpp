// Fitbit's weight-YYYY-MM-DD.json from Takeout: an array of
// {logId, weight, bmi, fat?, date: "MM/DD/YY", time: "HH:MM:SS", source}.
// The weight is in the account's unit, which the file does not say; fat in
// percent.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "store/imports/layouts.h"
#include "store/imports/moments.h"

namespace kumipo::imports {

namespace {

// "MM/DD/YY", the years 2000 to 2099.
std::optional<DayNumber> parseFitbitDate(const QString& text) {
  const QStringList p = text.split(u'/');
  if (p.size() != 3 || p[0].size() != 2 || p[1].size() != 2 || p[2].size() != 2) return std::nullopt;
  bool ok[3] = {};
  const QDate date(2000 + p[2].toInt(&ok[2]), p[0].toInt(&ok[0]), p[1].toInt(&ok[1]));
  if (!ok[0] || !ok[1] || !ok[2] || !date.isValid()) return std::nullopt;
  return dayNumberFromDate(date);
}

QString valueText(const QJsonValue& v) {
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
  return v.toString(QStringLiteral("?"));
}

}  // namespace

bool readFitbitJson(const QByteArray& json, const QString& source, ReadFile& out) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return false;
  const QJsonArray entries = doc.array();
  for (const QJsonValue& e : entries) {
    if (!e.isObject() || !e.toObject().contains(u"weight") || !e.toObject().contains(u"date")) return false;
  }
  out.layout = kFitbitLayout;
  const QString where = source.isEmpty() ? QString() : QStringLiteral("%1：").arg(source);
  int index = 0;
  for (const QJsonValue& e : entries) {
    ++index;
    const QJsonObject o = e.toObject();
    auto refuse = [&](const QString& why) { out.refused.push_back({index, where + why}); };
    const auto day = parseFitbitDate(o.value(u"date").toString());
    if (!day) {
      refuse(QStringLiteral("日付「%1」を読めません。").arg(shown(valueText(o.value(u"date")))));
      continue;
    }
    model::Reading r;
    r.line = index;
    r.values.day = *day;
    if (o.contains(u"time")) {
      const auto t = parseTimeOfDay(o.value(u"time").toString());
      if (!t) {
        refuse(QStringLiteral("時刻「%1」を読めません。").arg(shown(valueText(o.value(u"time")))));
        continue;
      }
      r.timeOfDay = *t;
    }
    if (QString why = takeWeight(r, valueText(o.value(u"weight")), model::WeightUnit::Unstated); !why.isEmpty()) {
      refuse(why);
      continue;
    }
    if (o.contains(u"fat")) {
      if (QString why = takeFat(r, valueText(o.value(u"fat"))); !why.isEmpty()) {
        refuse(why);
        continue;
      }
    }
    if (r.fields == 0) {
      ++out.linesWithoutValues;
      continue;
    }
    out.readings.push_back(std::move(r));
  }
  return true;
}

}  // namespace kumipo::imports
