#pragma once

#include <QString>
#include <optional>

#include "model/setting_values.h"

// Height, body-mass index and standard weight as Japanese health checks give
// them. Pure arithmetic; nothing here knows about widgets or files.
namespace kumipo::model {

// The heights the diary takes, in centimetres (both ends included).
inline constexpr double kMinHeightCm = 100.0;
inline constexpr double kMaxHeightCm = 250.0;
// The BMI of the standard weight.
inline constexpr double kStandardBmi = 22.0;

// The body as the settings file keeps it (section Body). The height keeps the
// text the file held, like every setting.
struct BodySettings {
  NumberSetting height;  // cm; empty while none is set

  // The height when it is a number within kMinHeightCm..kMaxHeightCm.
  std::optional<double> heightCm() const;

  bool operator==(const BodySettings&) const = default;
};

// True when value (cm) is a height the diary takes.
bool isHeightInRange(double value);

// Weight (kg) / height (m) squared, rounded to one decimal as a health-check
// sheet shows it; nothing when the weight is not above 0.
std::optional<double> bmiOf(double weightKg, double heightCm);

// The weight (kg) of BMI 22 at the height, rounded to one decimal.
double standardWeight(double heightCm);

// The classes of the Japan Society for the Study of Obesity, by a BMI as
// rounded by bmiOf: below 18.5 underweight, then normal below 25, obesity
// class 1 below 30, 2 below 35, 3 below 40, 4 from 40.
enum class BmiClass { Underweight, Normal, Obese1, Obese2, Obese3, Obese4 };
BmiClass bmiClass(double bmi);
// 低体重, 普通体重, 肥満(1度) .. 肥満(4度).
QString bmiClassName(BmiClass c);

// "23.4（普通体重）": a BMI with one decimal and its class.
QString bmiText(double bmi);

}  // namespace kumipo::model
