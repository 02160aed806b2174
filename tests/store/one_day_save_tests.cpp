// A day's save into a workbook this program wrote copies the records that
// stay and writes only the row and the fields after it. Whatever it takes,
// the file must be, byte for byte, the one the full writer gives, and the
// diary it leaves the one the full save returns and the file reads as.

#include <gtest/gtest.h>

#include <QDir>

#include "store/diary_sheet.h"
#include "store_test_support.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;
using xls::Value;

struct SaveCase {
  const char* what;
  std::vector<Row> rows;  // the diary before the save
  std::vector<xls::Sheet> others;
  int row;  // the row written, from 1
  DayEntry entry;
  int lastRow;         // after the save
  bool copiesRecords;  // the save is made from the file's records
};

DayEntry entryOn(double serial, const QString& commentIn = {}, const QString& photo = {}) {
  return entryOf(formatDateText(static_cast<DayNumber>(serial)), QStringLiteral("61.5"), QStringLiteral("20"), 2, 0,
                 commentIn, QString(), photo);
}

xls::Sheet notesSheet() {
  xls::Sheet s;
  s.name = QStringLiteral("Notes");
  s.setCell(0, 0, Value::str(QStringLiteral("メモ")));
  s.setCell(1, 1, Value::num(3.25));
  return s;
}

std::vector<SaveCase> saveCases() {
  const std::vector<Row> ten = consecutiveDays(10);
  std::vector<Row> beyondH = ten;
  beyondH[4].push_back(Value::str(QStringLiteral("I列")));
  const double d1 = day(2000, 1, 1);
  auto photoOf = [](double serial) { return formatDate(serial, QStringLiteral("yyyymmdd")) + QStringLiteral(".bmp"); };
  const QString usual = QStringLiteral("朝：パン\r\n夜：鍋");
  return {
      {"a day in the middle written again with its texts",
       ten,
       {},
       5,
       entryOn(d1 + 4, usual, photoOf(d1 + 4)),
       11,
       true},
      {"a day in the middle losing its photo", ten, {}, 5, entryOn(d1 + 4, usual), 11, false},
      {"a day in the middle cleared",
       ten,
       {},
       5,
       entryOf(formatDateText(static_cast<DayNumber>(d1 + 4)), QStringLiteral("0"), QString(), 1, 1, {}, {}, {}),
       11,
       false},
      {"the last day cleared",
       ten,
       {},
       10,
       entryOf(formatDateText(static_cast<DayNumber>(d1 + 9)), QString(), QStringLiteral("0"), 0, 0, {}, {}, {}),
       11,
       true},
      {"a day added at the end", ten, {}, 11, entryOn(d1 + 10, usual), 12, true},
      {"a day added at the end with new strings",
       ten,
       {},
       11,
       entryOn(d1 + 10, QStringLiteral("新しい\n一言"), photoOf(d1 + 10)),
       12,
       true},
      {"a day added at the end with a string used twice",
       ten,
       {},
       11,
       entryOf(formatDateText(static_cast<DayNumber>(d1 + 10)), QStringLiteral("60"), QString(), 1, 1,
               QStringLiteral("同じ"), QStringLiteral("同じ"), photoOf(d1 + 10)),
       12,
       true},
      {"a day added before the others", ten, {}, 11, entryOn(d1 - 1, usual), 12, false},
      {"the first day of an empty diary", {}, {}, 1, entryOn(d1, usual, photoOf(d1)), 2, true},
      {"a day added with another sheet after the diary", ten, {notesSheet()}, 11, entryOn(d1 + 10, usual), 12, true},
      {"a new string with texts in another sheet after it",
       ten,
       {notesSheet()},
       11,
       entryOn(d1 + 10, QStringLiteral("新しい")),
       12,
       false},
      {"a row that holds a cell right of H", beyondH, {}, 5, entryOn(d1 + 4, usual, photoOf(d1 + 4)), 11, false},
      {"the last row of a full sheet",
       consecutiveDays(kSheetRows - 1),
       {},
       kSheetRows,
       entryOn(d1 + kSheetRows - 1, QStringLiteral("最後")),
       kSheetRows + 1,
       true},
  };
}

TEST(OneDaySave, GivesTheFullWritersFileAndDiary) {
  for (const SaveCase& c : saveCases()) {
    SCOPED_TRACE(c.what);
    TempProgramFolder quick, full;
    const QString quickPath = quick.file(QStringLiteral("Bk_Kumipo.xls"));
    const QString fullPath = full.file(QStringLiteral("Bk_Kumipo.xls"));
    writeDiary(quickPath, c.rows, c.others);
    writeDiary(fullPath, c.rows, c.others);

    // As the program saves: the diary loaded, then the file opened for the
    // save, which changes the diary loaded.
    model::Diary quickDiary = readDiary(quickPath).diary;
    OpenWorkbook quickOpen = openWorkbook(quickPath);
    ASSERT_TRUE(quickOpen.sheetsPending);
    writeDays(quickOpen, quickPath, {RowEntry{c.row, c.entry}}, c.lastRow, {}, nullptr, quickDiary);
    EXPECT_EQ(quickOpen.sheetsPending, c.copiesRecords);

    // The full writer, from the workbook read whole.
    OpenWorkbook fullOpen = openWorkbookBytes(fullPath, readFile(fullPath));
    ASSERT_FALSE(fullOpen.sheetsPending);
    const model::Diary fullDiary = writeDays(fullOpen, fullPath, {RowEntry{c.row, c.entry}}, c.lastRow, {}, nullptr);

    const QByteArray quickBytes = readFile(quickPath), fullBytes = readFile(fullPath);
    ASSERT_EQ(quickBytes.size(), fullBytes.size());
    EXPECT_TRUE(quickBytes == fullBytes);
    EXPECT_TRUE(quickDiary == fullDiary);
    const SheetDiary readBack = readDiary(quickPath);
    if (!readBack.full) {
      EXPECT_TRUE(readBack.diary == quickDiary);
    }

    // The newest day saved again with a new comment, from the files just written.
    const RowEntry again{c.lastRow - 1, entryOf(formatDateText(quickDiary.newest().day), QStringLiteral("60"), {}, 1, 1,
                                                QStringLiteral("二度目"), {}, {})};
    writeDays(quickOpen, quickPath, {again}, c.lastRow, {}, nullptr, quickDiary);
    EXPECT_TRUE(quickDiary == writeDays(fullOpen, fullPath, {again}, c.lastRow, {}, nullptr));
    if (!readBack.full) {
      EXPECT_TRUE(quickDiary == readDiary(quickPath).diary);
    }
    EXPECT_TRUE(readFile(quickPath) == readFile(fullPath));
  }
}

}  // namespace
}  // namespace kumipo::store
