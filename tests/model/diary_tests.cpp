// The typed diary: a record keeps what its row held, the diary finds days.

#include <gtest/gtest.h>

#include "core/date_text.h"
#include "model/diary.h"
#include "test_support.h"

namespace kumipo::model {
namespace {

using kumipo::testing::diaryOfCells;

DayNumber day(int y, unsigned m, unsigned d) {
  return static_cast<DayNumber>(serialFromYmd(std::chrono::year{y} / m / d));
}

// Every cell reads back as stored, whether the row is in the plain form this
// program writes (typed fields only) or was written elsewhere (cells kept).
TEST(DayRecordTest, CellsReadBackAsStoredAndTypedFieldsFollow) {
  const struct {
    const char* what;
    RowCells cells;
    bool keepsCells;
    std::optional<double> weight;
    Level calIn;
  } cases[] = {
      {"plain",
       {Cell::date(day(2024, 1, 5)), Cell::number(65.4), Cell(), Cell::number(0), Cell::number(2),
        Cell::text(QStringLiteral("朝\r\n夜")), Cell(), Cell::text(QStringLiteral("20240105.bmp"))},
       false,
       65.4,
       Level::Low},
      {"a time of day",
       {Cell::date(day(2024, 1, 5) + 0.75), Cell(), Cell(), Cell::number(1), Cell::number(1)},
       true,
       std::nullopt,
       Level::Normal},
      {"words for a weight",
       {Cell::date(day(2024, 1, 5)), Cell::text(QStringLiteral("abc")), Cell(), Cell::number(1), Cell::number(1)},
       true,
       std::nullopt,
       Level::Normal},
      {"a weight as text",
       {Cell::date(day(2024, 1, 5)), Cell::text(QStringLiteral("64.5")), Cell(), Cell::number(1), Cell::number(1)},
       true,
       64.5,
       Level::Normal},
      {"a level of 1.5 and as words",
       {Cell::date(day(2024, 1, 5)), Cell(), Cell(), Cell::number(1.5), Cell::text(QStringLiteral("多い"))},
       true,
       std::nullopt,
       Level::High},
      {"an empty level reads as 0",
       {Cell::date(day(2024, 1, 5)), Cell(), Cell(), Cell(), Cell::number(1)},
       true,
       std::nullopt,
       Level::Low},
      {"a number as comment",
       {Cell::date(day(2024, 1, 5)), Cell(), Cell(), Cell::number(1), Cell::number(1), Cell::number(3)},
       true,
       std::nullopt,
       Level::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DayRecord r = DayRecord::fromCells(c.cells);
    EXPECT_EQ(r.storedCells != nullptr, c.keepsCells);
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(r.cell(col), c.cells[static_cast<std::size_t>(col - 1)]) << col;
    EXPECT_EQ(r.day, day(2024, 1, 5));
    EXPECT_EQ(r.weight, c.weight);
    EXPECT_EQ(r.calIn, c.calIn);
    EXPECT_EQ(r.commentIn, c.cells[5].toText());
  }
  EXPECT_THROW(DayRecord().cell(0), std::out_of_range);
  EXPECT_THROW(DayRecord().cell(9), std::out_of_range);
}

// The words a level is shown and exported as, and the name of a day's photo.
TEST(DayRecordTest, LevelWordsAndPhotoNames) {
  const struct {
    Level level;
    const char* word;
  } cases[] = {{Level::Low, "少ない"}, {Level::Normal, "ふつう"}, {Level::High, "多い"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(levelWord(c.level), QString::fromUtf8(c.word));
    EXPECT_EQ(levelOfWord(QString::fromUtf8(c.word)), c.level);
  }
  EXPECT_EQ(levelWord(static_cast<Level>(7)), QStringLiteral("7"));
  for (const char* other : {"", "普通", "ふつう ", "1"}) EXPECT_FALSE(levelOfWord(QString::fromUtf8(other))) << other;

  EXPECT_EQ(photoFileName(day(2010, 1, 28)), QStringLiteral("20100128.bmp"));
  EXPECT_EQ(photoFileName(day(999, 12, 31)), QStringLiteral("09991231.bmp"));
}

TEST(DiaryTest, FindsDaysByDateOrTextAndKeepsSheetOrder) {
  const Diary empty;
  EXPECT_EQ(empty.lastRow(), 0);
  EXPECT_EQ(empty.indexOf(day(2024, 1, 5)), std::nullopt);

  const Diary diary = diaryOfCells({{Cell::date(day(2024, 1, 9))},
                                    {Cell::date(day(2024, 1, 4) + 0.75)},
                                    {Cell::text(QStringLiteral("2024/1/5"))},
                                    {Cell::text(QStringLiteral("2024/01/06"))},
                                    {Cell::text(QStringLiteral("いつか"))},
                                    {Cell::number(day(2024, 1, 7))},
                                    {Cell::date(day(2024, 1, 5))},
                                    {Cell::date(day(2024, 1, 9))}});
  EXPECT_EQ(diary.lastRow(), 9);
  const struct {
    DayNumber day;
    std::optional<int> index;
  } cases[] = {{day(2024, 1, 9), 0}, {day(2024, 1, 4), 1}, {day(2024, 1, 5), 6},
               {day(2024, 1, 6), 3}, {day(2024, 1, 7), 5}, {day(2024, 1, 8), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(diary.indexOf(c.day), c.index);
  }

  // The range takes whole days, both ends included, in sheet order; a row
  // whose date is no day is never in a range.
  std::vector<int> found;
  for (const DayRecord* r : diary.between(day(2024, 1, 5), day(2024, 1, 9))) {
    found.push_back(static_cast<int>(r - &diary.records().front()));
  }
  EXPECT_EQ(found, (std::vector<int>{0, 2, 3, 5, 6, 7}));
}

}  // namespace
}  // namespace kumipo::model
