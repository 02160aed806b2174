// Height, BMI with its class, and the standard weight.

#include <gtest/gtest.h>

#include "model/body.h"

namespace kumipo::model {
namespace {

TEST(Body, BmiClassesChangeExactlyAtTheirBoundaries) {
  struct Case {
    double bmi;
    const char* name;
  };
  const Case cases[] = {
      {10.0, "低体重"},    {18.4, "低体重"},    {18.5, "普通体重"},  {24.9, "普通体重"},
      {25.0, "肥満(1度)"}, {29.9, "肥満(1度)"}, {30.0, "肥満(2度)"}, {34.9, "肥満(2度)"},
      {35.0, "肥満(3度)"}, {39.9, "肥満(3度)"}, {40.0, "肥満(4度)"}, {60.0, "肥満(4度)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bmi);
    EXPECT_EQ(bmiClassName(bmiClass(c.bmi)), QString::fromUtf8(c.name));
  }
}

TEST(Body, BmiIsRoundedToOneDecimalBeforeItIsClassed) {
  // 170 cm: 1.7 m squared is 2.89 m².
  struct Case {
    double weight;
    double bmi;
    const char* text;
  };
  const Case cases[] = {
      {53.45, 18.5, "18.5（普通体重）"},  // 18.495.. shows 18.5 and is classed as 18.5
      {53.4, 18.5, "18.5（普通体重）"},   // 18.477..
      {53.3, 18.4, "18.4（低体重）"},    {72.25, 25.0, "25.0（肥満(1度)）"},  // exactly 25
      {72.1, 24.9, "24.9（普通体重）"},  {63.58, 22.0, "22.0（普通体重）"},  {115.6, 40.0, "40.0（肥満(4度)）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    const std::optional<double> bmi = bmiOf(c.weight, 170);
    ASSERT_TRUE(bmi);
    EXPECT_DOUBLE_EQ(*bmi, c.bmi);
    EXPECT_EQ(bmiText(*bmi), QString::fromUtf8(c.text));
  }
  EXPECT_FALSE(bmiOf(0, 170));  // not measured
  EXPECT_FALSE(bmiOf(-1, 170));
}

TEST(Body, StandardWeightIsBmi22AtTheHeight) {
  EXPECT_DOUBLE_EQ(standardWeight(170), 63.6);  // 22 x 2.89 = 63.58
  EXPECT_DOUBLE_EQ(standardWeight(155.5), 53.2);
  EXPECT_DOUBLE_EQ(standardWeight(100), 22.0);
}

TEST(Body, OnlyAHeightFrom100To250CountsAsSet) {
  struct Case {
    const char* text;
    std::optional<double> height;
  };
  const Case cases[] = {
      {"", std::nullopt}, {"abc", std::nullopt}, {"99.9", std::nullopt},  {"100", 100.0},
      {"170.5", 170.5},   {"250", 250.0},        {"250.1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BodySettings body{NumberSetting(QString::fromUtf8(c.text))};
    EXPECT_EQ(body.heightCm(), c.height);
  }
}

}  // namespace
}  // namespace kumipo::model
