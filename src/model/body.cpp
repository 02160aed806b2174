/*
 * Checks heights and derives the BMI, the standard weight and the BMI class with its Japanese
 * label, giving an empty optional where a height or weight can't be used.
 */
#include "model/body.h"

#include <cmath>

namespace kumipo::model {

namespace {

double oneDecimal(double v) { return std::round(v * 10.0) / 10.0; }

}  // namespace

// NaN fails both comparisons and so counts as out of range.
bool isHeightInRange(double value) { return value >= kMinHeightCm && value <= kMaxHeightCm; }

std::optional<double> BodySettings::heightCm() const {
  const std::optional<double> v = height.value();
  if (!v || !isHeightInRange(*v)) return std::nullopt;
  return v;
}

std::optional<double> bmiOf(double weightKg, double heightCm) {
  // The negated comparisons turn away NaN as well as zero and negatives. For 65 kg at 170 cm the
  // result is 65 / 2.89, rounded to 22.5.
  if (!(weightKg > 0) || !(heightCm > 0) || !std::isfinite(weightKg)) return std::nullopt;
  const double metres = heightCm / 100.0;
  return oneDecimal(weightKg / (metres * metres));
}

double standardWeight(double heightCm) {
  const double metres = heightCm / 100.0;
  return oneDecimal(kStandardBmi * metres * metres);
}

BmiClass bmiClass(double bmi) {
  // Each limit belongs to the class above it. A BMI of 24.96 arrives from bmiOf as 25.0 and is
  // Obese1; unrounded, it would be Normal while bmiText prints 25.0.
  if (bmi < 18.5) return BmiClass::Underweight;
  if (bmi < 25.0) return BmiClass::Normal;
  if (bmi < 30.0) return BmiClass::Obese1;
  if (bmi < 35.0) return BmiClass::Obese2;
  if (bmi < 40.0) return BmiClass::Obese3;
  return BmiClass::Obese4;
}

QString bmiClassName(BmiClass c) {
  switch (c) {
    case BmiClass::Underweight:
      return QStringLiteral("低体重");
    case BmiClass::Normal:
      return QStringLiteral("普通体重");
    case BmiClass::Obese1:
      return QStringLiteral("肥満(1度)");
    case BmiClass::Obese2:
      return QStringLiteral("肥満(2度)");
    case BmiClass::Obese3:
      return QStringLiteral("肥満(3度)");
    case BmiClass::Obese4:
      return QStringLiteral("肥満(4度)");
  }
  return {};
}

QString bmiText(double bmi) {
  return QStringLiteral("%1（%2）").arg(QString::number(bmi, 'f', 1), bmiClassName(bmiClass(bmi)));
}

}  // namespace kumipo::model
