#include <gtest/gtest.h>

#include "core/day_number.h"
#include "core/text_codec.h"
#include "platform/clock.h"
#include "test_doubles.h"

using namespace kumipo;

// 体重 in CP932, and the same with a lead byte cut off at the end or followed
// by a byte that cannot trail it.
const QByteArray kWeight("\x91\xCC\x8F\x64");
const QByteArray kCut("\x91\xCC\x8F");
const QByteArray kBadTrail(
    "A\x81\x20"
    "B");

TEST(TextCodec, Cp932StrictRefusesWhatItCannotRead) {
  EXPECT_EQ(decodeCp932(kWeight), QStringLiteral("体重"));
  EXPECT_EQ(decodeCp932(QByteArray("kg 65.4")), QStringLiteral("kg 65.4"));
  EXPECT_FALSE(decodeCp932(kCut));
  EXPECT_FALSE(decodeCp932(kBadTrail));
}

TEST(TextCodec, ReplacingDecodeGoesOnAfterEachBadByte) {
  TextCodec codec("UTF-8", "CP932");
  ASSERT_TRUE(codec.isOpen());
  EXPECT_EQ(codec.decodeReplacing(kWeight), QStringLiteral("体重"));
  EXPECT_EQ(codec.decodeReplacing(kCut), QStringLiteral("体\uFFFD"));
  EXPECT_EQ(codec.decodeReplacing(kBadTrail), QStringLiteral("A\uFFFD B"));
  // The codec is reused: a bad sequence leaves nothing behind for the next text.
  EXPECT_EQ(codec.decodeReplacing(kWeight), QStringLiteral("体重"));
  EXPECT_FALSE(TextCodec("UTF-8", "NO-SUCH-ENCODING").isOpen());
}

TEST(DayNumberOfClock, TodayIsTheDayTheClockTimeFallsOn) {
  const DayNumber day = dayNumberFromDate(QDate(2010, 1, 28));
  for (const double time : {0.0, 0.4375, 0.999}) {
    SCOPED_TRACE(time);
    platform::FixedClock clock(day + time);
    EXPECT_EQ(platform::today(), day);
  }
  // Before 1899-12-30 the day still starts at midnight.
  EXPECT_EQ(dayOfSerial(-0.5), -1);
}
