#include "model/statistics_text.h"

#include <cmath>

#include "core/day_number.h"

namespace kumipo::model {

namespace {

QString dateText(DayNumber day) { return dateFromDayNumber(day).toString(QStringLiteral("yyyy/MM/dd")); }

QString dated(const std::optional<DatedValue>& v, int decimals) {
  if (!v) return noFigure();
  return QStringLiteral("%1（%2）").arg(fixedNumber(v->value, decimals), dateText(v->day));
}

QString forecastText(const Forecast& f) {
  using K = Forecast::Kind;
  switch (f.kind) {
    case K::Date:
      return QStringLiteral("%1（%2日後）").arg(dateText(f.day)).arg(f.days);
    case K::Reached:
      return QStringLiteral("目標達成");
    case K::MovingAway:
      return QStringLiteral("予測できません（遠ざかり中）");
    case K::TooFlat:
      return QStringLiteral("予測できません（変化が小さい）");
    case K::TooFar:
      return QStringLiteral("予測できません（3年より先）");
    case K::NoGoal:
      return QStringLiteral("予測できません（目標なし）");
    case K::TooFewDays:
      return QStringLiteral("予測できません（記録が不足）");
    case K::NoTrend:
      return QStringLiteral("予測できません（記録なし）");
  }
  return noFigure();
}

QString changesText(const MeasureStatistics& m) {
  return QStringLiteral("7日 %1 / 30日 %2 / 90日 %3")
      .arg(fixedNumber(m.change7, 2, true), fixedNumber(m.change30, 2, true), fixedNumber(m.change90, 2, true));
}

}  // namespace

QString noFigure() { return QStringLiteral("－"); }

QString fixedNumber(double v, int decimals, bool sign) {
  const double unit = std::pow(10.0, -decimals);
  if (std::fabs(v) < unit / 2) v = 0.0;
  QString s = QString::number(v, 'f', decimals);
  if (sign && v > 0) s.prepend(u'+');
  return s;
}

QString fixedNumber(const std::optional<double>& v, int decimals, bool sign) {
  return v ? fixedNumber(*v, decimals, sign) : noFigure();
}

int planDecimals(int choice) { return choice == 1 ? 2 : 1; }

const QStringList& statisticRowCaptions() {
  static const QStringList rows = {
      QStringLiteral("最初"),       QStringLiteral("最後"),     QStringLiteral("最低"),
      QStringLiteral("最高"),       QStringLiteral("平均"),     QStringLiteral("期間の変化"),
      QStringLiteral("トレンド"),   QStringLiteral("週あたり"), QStringLiteral("トレンドの変化"),
      QStringLiteral("目標の予測"),
  };
  return rows;
}

QStringList statisticCells(const MeasureStatistics& m, int d) {
  return {
      dated(m.first, d),      dated(m.last, d),
      dated(m.lowest, d),     dated(m.highest, d),
      fixedNumber(m.mean, 2), fixedNumber(m.change, d, true),
      dated(m.trend, 2),      fixedNumber(m.weeklyRate, 2, true),
      changesText(m),         m.days == 0 && !m.trend ? noFigure() : forecastText(m.forecast),
  };
}

QString statisticsSummary(const Statistics& s) {
  return QStringLiteral("記録のある日 %1日 ／ 期間の日数 %2日（%3〜%4）")
      .arg(s.recordDays)
      .arg(s.rangeDays)
      .arg(dateText(s.from), dateText(s.to));
}

}  // namespace kumipo::model
