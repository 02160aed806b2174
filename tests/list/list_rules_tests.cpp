#include <gtest/gtest.h>

#include "core/cell.h"
#include "core/date_text.h"
#include "core/errors.h"
#include "list/list_rules.h"

using namespace kumipo;
using namespace kumipo::list;

namespace {

// Ten pixels per character as the user sees it.
qreal tenPerCharacter(QStringView) { return 10; }

TEST(WrapText, BreaksAtTheWidthAndKeepsTheTextsOwnBreaks) {
  struct Case {
    const char* name;
    QString text;
    QString wrapped;
    int height;
  };
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: two UTF-16 units
  const Case cases[] = {
      {"empty", "", "", 20},
      {"fits", "abc", "abc", 20},
      {"one over", "abcd", "abc\r\nd", 36},
      {"three lines", "abcdefg", "abc\r\ndef\r\ng", 52},
      {"own CR LF", "ab\r\ncd", "ab\r\ncd", 36},
      {"own LF", "ab\ncd", "ab\ncd", 36},
      {"own CR", "ab\rcd", "ab\rcd", 36},
      {"wrap then own break", "abcd\r\nef", "abc\r\nd\r\nef", 52},
      {"trailing break", "ab\r\n", "ab\r\n", 36},
      {"blank lines kept", "a\r\n\r\nb", "a\r\n\r\nb", 52},
      {"surrogate pair never split", "a" + smile + smile + "b", "a" + smile + smile + "\r\nb", 36},
      {"Japanese", "あいうえおか", "あいう\r\nえおか", 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Wrapped w = wrapText(c.text, 30, tenPerCharacter);
    EXPECT_EQ(w.text, c.wrapped);
    EXPECT_EQ(w.height, c.height);
  }
}

TEST(WrapText, ACharacterWiderThanTheColumnTakesALineOfItsOwn) {
  const Wrapped w = wrapText("abc", 30, [](QStringView) { return 40.0; });
  EXPECT_EQ(w.text, "a\r\nb\r\nc");
  EXPECT_EQ(w.height, 52);
}

TEST(WrapText, APieceIsAsWideAsTheRoundedSumOfItsAdvances) {
  EXPECT_EQ(wrapText("abc", 30, [](QStringView) { return 10.1; }).text, "abc");      // 30.3 draws 30 wide
  EXPECT_EQ(wrapText("abc", 30, [](QStringView) { return 10.2; }).text, "ab\r\nc");  // 30.6 draws 31 wide
}

TEST(FitPicture, ScalesToFullHeightOrFullWidth) {
  struct Case {
    int w, h;
    int state, size;
    QSize drawn;
    int rowHeight;
  };
  const Case cases[] = {
      {640, 480, 0, 164, {164, 123}, 123},  // 123 * 640 / 480 = 164.0
      {1000, 200, 1, 44, {220, 44}, 44},    // 615 wide at full height: too wide
      {2000, 100, 1, 11, {220, 11}, 17},    // lower than a line: one line and one pixel
      {2000, 145, 1, 15, {220, 15}, 17},    // 15.95 truncates
      {2000, 146, 1, 16, {220, 16}, 16},    // exactly a line
      {220, 123, 0, 220, {220, 123}, 123},  // exactly the column: still full height
      {221, 123, 1, 122, {220, 122}, 122},  // one pixel wider
      {100, 1000, 0, 12, {12, 123}, 123},   // tall and narrow
      {0, 0, -1, 0, {}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
    const PictureFit fit = fitPicture(QSize(c.w, c.h));
    EXPECT_EQ(fit.state, c.state);
    if (c.state != -1) {
      EXPECT_EQ(fit.size, c.size);
    }
    EXPECT_EQ(fit.drawn(), c.drawn);
    EXPECT_EQ(fit.rowHeight(), c.rowHeight);
  }
}

TEST(CalorieWord, ZeroAndOneAreNamedAndEverythingElseIsMany) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "少ない"}, {"1", "ふつう"}, {"2", "多い"}, {"", "多い"}, {"0.5", "多い"}, {" 1", "多い"}, {"x", "多い"},
  };
  for (const auto& [level, word] : cases) {
    SCOPED_TRACE(level);
    EXPECT_EQ(calorieWord(QString::fromUtf8(level)), QString::fromUtf8(word));
  }
}

TEST(RecordDay, DatesAndDateTextConvertAndAnythingElseFails) {
  const double day = strToDate("2024/03/05");
  EXPECT_EQ(recordDay(Cell::date(day)), day);
  EXPECT_EQ(recordDay(Cell::date(day + 0.75)), day);  // the time of day is not part of the day
  EXPECT_EQ(recordDay(Cell::text("2024/3/5")), day);
  const std::pair<const char*, Cell> bad[] = {
      {"words", Cell::text("いつか")},
      {"empty", Cell::empty()},
      {"a number is no date text", Cell::number(45356)},
      {"a date past 9999", Cell::date(1e12)},
  };
  for (const auto& [name, cell] : bad) {
    SCOPED_TRACE(name);
    EXPECT_THROW(recordDay(cell), ConversionError);
  }
}

}  // namespace
