// The diary sheet of the .xls file: the kinds cells take, what reads back,
// the order of the rows, and what a save keeps.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/cell_values.h"
#include "store/diary_sheet.h"
#include "store_test_support.h"
#include "test_support.h"

namespace kumipo {

// GoogleTest finds this through the namespace of its argument when a comparison of cells fails.
// The kind is printed beside both the number and the text, so two cells that look alike but differ
// in kind can be told apart in the message.
void PrintTo(const Cell& c, std::ostream* os) {
  *os << "Cell{" << static_cast<int>(c.kind()) << ", " << c.value() << ", \"" << c.textValue().toStdString() << "\"}";
}

namespace store {
namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;
using xls::Value;

// GoogleTest builds a new fixture object for every test, so each test works in its own folder and
// no file of one test reaches another.
class DiarySheetTest : public ::testing::Test {
 protected:
  // Only names the file; nothing exists there until a test writes it, which the missing-file
  // checks rely on.
  QString path() const { return folder.file(QStringLiteral("Bk_Kumipo.xls")); }

  // A day whose weight is the text "60" and whose two whole numbers are 1. Only the date and the
  // first comment vary, because those are what the tests look for afterwards; the second number,
  // the second comment and the photo name stay empty.
  static DayEntry entry(const QString& date, const QString& commentIn = QString()) {
    return entryOf(date, QStringLiteral("60"), QString(), 1, 1, commentIn, QString(), QString());
  }

  TempProgramFolder folder;
};

// Text typed into a cell takes the kind of its column.
TEST(CellKinds, TypedInputTakesTheKindOfItsColumn) {
  // The same text gives different kinds in different columns: "2024/01/05" becomes a date in
  // column 0 but stays a text in column 8, and "1" is a number in column 4 while "3" is a text in
  // column 5. Input that does not fit its column is kept as text, such as 2024/02/30, which no
  // calendar has, or 1e400, which is beyond the range of a double.
  const struct {
    // Counted from 0, so 0 is column A and 8 is column I, one past the eight diary columns.
    int col;
    // Either a text or a whole number; the row for column 3 passes the number 2 itself.
    CellInput input;
    Value stored;
  } cases[] = {
      {0, QStringLiteral("2024/01/05"), Value::date(day(2024, 1, 5))},
      {0, QStringLiteral("2024/02/30"), Value::str(QStringLiteral("2024/02/30"))},
      {0, QStringLiteral("メモ"), Value::str(QStringLiteral("メモ"))},
      {1, QStringLiteral("65.4"), Value::num(65.4)},
      {1, QStringLiteral("0.0"), Value::num(0)},
      {1, QString(), Value::empty()},
      {2, QStringLiteral("abc"), Value::str(QStringLiteral("abc"))},
      {2, QStringLiteral("1e400"), Value::str(QStringLiteral("1e400"))},
      {3, 2, Value::num(2)},
      {4, QStringLiteral("1"), Value::num(1)},
      {5, QStringLiteral("1/2"), Value::str(QStringLiteral("1/2"))},
      {5, QStringLiteral("3"), Value::str(QStringLiteral("3"))},
      {6, QStringLiteral("朝：パン\r\n夜：鍋"), Value::str(QStringLiteral("朝：パン\r\n夜：鍋"))},
      {7, QStringLiteral("20240105.bmp"), Value::str(QStringLiteral("20240105.bmp"))},
      {7, QString(), Value::empty()},
      {8, QStringLiteral("2024/01/05"), Value::str(QStringLiteral("2024/01/05"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    // The conversion is called directly, without a file, so a failure here lies in the column rule
    // and not in writing or reading the workbook.
    EXPECT_EQ(valueForColumn(c.col, c.input), c.stored);
  }
}

// One sheet holds a value of each kind, and the reading has to turn them into cells: the boolean
// becomes the text "TRUE", the error code 0x2A the text "#N/A", and a text of length 0 an empty
// cell. The fourth row stands below the end of the records, so it must not be read even though its
// column A holds a number.
TEST_F(DiarySheetTest, ReadsCellsTypedAndOnlyLengthZeroTextIsEmpty) {
  writeDiary(path(),
             {{Value::date(day(2024, 1, 5)), Value::num(65.4), Value::empty(), Value::num(1), Value::boolean(true),
               Value::str(QStringLiteral("x\r\ny")), Value::str(QString()), Value::error(0x2A)},
              {Value::str(QStringLiteral(" ")), Value::date(1e9)},
              {Value::str(QString())},
              {Value::num(0)}});
  const model::Diary diary = readDiary(path()).diary;
  // An assertion and not an expectation, since the lines below index both records.
  ASSERT_EQ(diary.size(), 2);  // the text of length 0 in A3 ends the records
  const Cell expected[] = {Cell::date(day(2024, 1, 5)),
                           Cell::number(65.4),
                           Cell::empty(),
                           Cell::number(1),
                           Cell::text(QStringLiteral("TRUE")),
                           Cell::text(QStringLiteral("x\r\ny")),
                           Cell::empty(),
                           Cell::text(QStringLiteral("#N/A"))};
  // The diary counts columns from 1 and the array from 0, hence the shift by one.
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(diary[0].cell(c), expected[c - 1]) << "column " << c;
  // A single space has length 1, so it is a text like any other and keeps its row a record.
  EXPECT_EQ(diary[1].cell(1), Cell::text(QStringLiteral(" ")));
  EXPECT_EQ(diary[1].cell(2), Cell::number(1e9));  // a "date" outside the calendar reads as its number
}

TEST_F(DiarySheetTest, FailuresRaiseWithTheirReason) {
  // Turns a call into the message it raised. A call that raises nothing gives a fixed text
  // instead, so that case fails the comparison with both strings shown. Other exception types are
  // not caught here and fail the test.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const KumipoError& e) {
      return e.message();
    }
    return QStringLiteral("(no error)");
  };
  const QString missing = message([&] { readDiary(path()); });
  EXPECT_TRUE(missing.contains(path())) << missing.toStdString();
  // Writing needs an existing workbook: the save raises the very message the reading did instead
  // of making a new file.
  EXPECT_EQ(message([&] { writeDay(path(), {1, 2}, entry(QStringLiteral("2024/01/05"))); }), missing);

  xls::Workbook other;
  // A readable workbook whose only sheet has another name, which separates "no such sheet" from
  // "not a workbook".
  other.sheets.emplace_back();
  other.sheets.back().name = QStringLiteral("日記");
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(xls::writeWorkbookBytes(other));
  // Closing flushes the bytes, so the reader sees the whole file, and it lets the same QFile be
  // opened again below.
  f.close();
  const QString noSheet = message([&] { readDiary(path()); });
  EXPECT_TRUE(noSheet.contains(QStringLiteral("St_Kumipo"))) << noSheet.toStdString();

  // Sheet names ignore case.
  other.sheets.back().name = QStringLiteral("st_kumipo");
  // One date in A1 makes the expected size 1, which proves that the sheet was found and its rows
  // were read.
  other.sheets.back().setCell(0, 0, Value::date(day(2024, 1, 5)));
  // Opening for writing alone truncates, so nothing of the former workbook remains behind the new
  // bytes.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(xls::writeWorkbookBytes(other));
  f.close();
  EXPECT_EQ(readDiary(path()).diary.size(), 1);

  // A text longer than a cell holds: nothing is written.
  const QByteArray before = readFile(path());
  // 32768 characters is one more than the 32767 an Excel cell can hold. The date and the row are
  // acceptable, so the length is what makes the save raise.
  EXPECT_NE(message([&] {
              writeDay(path(), {2, 3}, entry(QStringLiteral("2024/01/06"), QString(32768, u'x')));
            }),
            QStringLiteral("(no error)"));
  EXPECT_EQ(readFile(path()), before);
}

// Summaries of diary files: the count and newest day of column A, whichever
// way the file is read; a file rewritten is read again, one that is no diary
// has none.
TEST_F(DiarySheetTest, SummariesFollowTheFilesTheyDescribe) {
  xls::Workbook book;
  book.sheets.emplace_back();
  book.sheets.back().name = diarySheetName();
  book.sheets.back().setCell(0, 0, Value::date(day(2024, 1, 5)));
  // The later row holds the earlier day, so the newest day has to be the maximum of column A and
  // not its last entry.
  book.sheets.back().setCell(1, 0, Value::date(day(2024, 1, 3)));
  // A comment in another column, which must neither add to the count nor change the newest day.
  book.sheets.back().setCell(1, 5, Value::str(QStringLiteral("朝はパン")));
  const QString text = folder.file(QStringLiteral("text.xls"));
  // A separate copy: the changes to the first book further down do not reach this one, and its
  // file still gives 3 at the end.
  xls::Workbook withText = book;
  withText.sheets.back().setCell(2, 0, Value::str(QStringLiteral("メモ")));  // read whole, still counted
  withText.sheets.back().setCell(3, 0, Value::str(QString()));               // ends the diary
  // Below the end of the diary. If the reading went on past row 4, this day would become the
  // newest and the count would be wrong.
  withText.sheets.back().setCell(4, 0, Value::date(day(2030, 1, 1)));
  platform::writeFileAtomic(text, xls::writeWorkbookBytes(withText));
  platform::writeFileAtomic(path(), xls::writeWorkbookBytes(book));
  const QString junk = folder.file(QStringLiteral("junk.xls"));
  // Bytes that are no workbook at all; this file must yield no summary without spoiling those of
  // the other two.
  platform::writeFileAtomic(junk, QByteArray("no workbook"));

  // The results come back in the order of the paths, one for each, with an empty optional where
  // there is no summary.
  auto summaries = summarizeDiaryFiles({path(), text, junk});
  ASSERT_EQ(summaries.size(), 3u);
  // Checked before the summaries are dereferenced below.
  ASSERT_TRUE(summaries[0] && summaries[1]);
  EXPECT_EQ(summaries[0]->records, 2);
  EXPECT_EQ(summaries[0]->newestDay, day(2024, 1, 5));
  // Two dates and the text in A3 make three records; the text counts but has no day, so the newest
  // day stays 5 January.
  EXPECT_EQ(summaries[1]->records, 3);
  EXPECT_EQ(summaries[1]->newestDay, day(2024, 1, 5));
  EXPECT_FALSE(summaries[2]);

  // The added row changes both the count, from 2 to 3, and the newest day, so a summary remembered
  // from the first call would fail both checks.
  book.sheets.back().setCell(2, 0, Value::date(day(2024, 2, 1)));
  platform::writeFileAtomic(path(), xls::writeWorkbookBytes(book));
  summaries = summarizeDiaryFiles({path()});
  ASSERT_TRUE(summaries[0]);
  EXPECT_EQ(summaries[0]->records, 3);
  EXPECT_EQ(summaries[0]->newestDay, day(2024, 2, 1));
  // The function for one file returns the summary itself and not an optional.
  EXPECT_EQ(summarizeDiaryFile(text).records, 3);
}

// Rows 1..lastRow are ordered by column A: numbers and dates ascending (stable
// among equals), then texts in their order, then empty cells; whole rows move
// with every column; rows below lastRow stay.
TEST_F(DiarySheetTest, SortOrdersWholeRowsByColumnA) {
  // Builds a row with only its sorting key, a tag in column H and another in column I. The tags
  // show where each row went, and whether columns to the right of the diary's eight travelled with
  // it.
  auto row = [](Value a, const char* tag) {
    Row r{a,
          Value::empty(),
          Value::empty(),
          Value::empty(),
          Value::empty(),
          Value::empty(),
          Value::empty(),
          Value::str(QString::fromLatin1(tag))};
    r.push_back(Value::str(QStringLiteral("I-") + QString::fromLatin1(tag)));  // column I moves too
    return r;
  };
  writeDiary(path(), {row(Value::date(day(2024, 1, 9)), "r1"), row(Value::str(QStringLiteral("メモ")), "r2"),
                      row(Value::date(day(2024, 1, 2)), "r3"), row(Value::empty(), "r4"),
                      row(Value::date(day(2024, 1, 9)), "r5"), row(Value::num(10), "r6"),
                      row(Value::str(QStringLiteral("abc")), "r7"), row(Value::date(day(2024, 1, 1)), "r8")});
  // Row 4 is written again with an empty day, then rows 1..7 are sorted.
  DayEntry r4 = entry(QString());
  // The photo name is stored in column H, so the rewritten row still carries its tag.
  r4.photoName = QStringLiteral("r4");
  // The second number is the last row the sort covers. Row 8 lies below it and keeps its place,
  // although its day is the earliest of all the dates.
  writeDay(path(), {4, 7}, r4);

  const xls::Sheet back = readDiarySheet(path());
  // The number 10 is smaller than the day number of any date here, so r6 leads. Then come 2
  // January (r3) and the two rows of 9 January in their former order (r1, r5). The texts r2 and r7
  // also keep their order, r4 with its empty day ends the sorted part, and r8 was outside it.
  const char* order[] = {"r6", "r3", "r1", "r5", "r2", "r7", "r4", "r8"};
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(back.cell(r, 7).text, QString::fromLatin1(order[r]));
    EXPECT_EQ(back.cell(r, 8).text, QStringLiteral("I-") + QString::fromLatin1(order[r]));
  }
}

// A save of one day into rows already in date order: the day's row takes its
// place, a day equal to others goes after those above it and before those
// below, and every other row keeps its order.
TEST_F(DiarySheetTest, OneDayWrittenIntoSortedRowsTakesItsPlace) {
  auto row = [](Value a, const char* tag) {
    return Row{a,
               Value::num(60),
               Value::empty(),
               Value::num(1),
               Value::num(1),
               Value::empty(),
               Value::empty(),
               Value::str(QString::fromLatin1(tag))};
  };
  // Each row is known by one letter in column H. The rows b and c share a day, which shows on
  // which side of equals a written day lands.
  const std::vector<Row> sorted = {row(Value::date(day(2024, 1, 1)), "a"), row(Value::date(day(2024, 1, 3)), "b"),
                                   row(Value::date(day(2024, 1, 3)), "c"), row(Value::date(day(2024, 1, 5)), "d"),
                                   row(Value::str(QStringLiteral("メモ")), "e")};
  const struct {
    const char* what;
    int row;  // from 1; 6 appends
    const char* date;
    // The tags read from top to bottom after the save, with x for the written row. Row 5
    // overwritten with 2 January gives "axbcd": the text e is gone and x has moved up between a
    // and b.
    const char* expected;
  } cases[] = {
      {"append before the oldest", 6, "2023/12/31", "xabcde"},
      {"append after the newest day", 6, "2024/01/07", "abcdxe"},
      {"append a day equal to two", 6, "2024/01/03", "abcxde"},
      {"append an empty day", 6, "", "abcdex"},
      {"overwrite the first with a later day", 1, "2024/01/04", "bcxde"},
      {"overwrite below two equal days with theirs", 4, "2024/01/03", "abcxe"},
      {"overwrite the first of two equal days, same day", 2, "2024/01/03", "axcde"},
      {"overwrite a text with a day", 5, "2024/01/02", "axbcd"},
      {"overwrite in place", 4, "2024/01/06", "abcxe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The save changes the file, so every case starts from the same five rows again.
    writeDiary(path(), sorted);
    DayEntry e = entry(QString::fromLatin1(c.date));
    e.photoName = QStringLiteral("x");
    // An append makes six records and passes 7 as the end of the sort; an overwrite keeps five and
    // passes 6. Either way the range reaches one row past the last record.
    writeDay(path(), c.row == 6 ? TargetRow{6, 7} : TargetRow{c.row, 6}, e);

    const xls::Sheet back = readDiarySheet(path());
    QString order;
    for (const xls::Sheet::Row& r : back.rows()) order += back.cell(r.index, 7).text;
    EXPECT_EQ(order, QString::fromLatin1(c.expected));
    // One row for each letter: six after an append, five after an overwrite. A moved row that left
    // a remnant at its old place would raise this.
    EXPECT_EQ(back.rowEnd(), static_cast<int>(std::strlen(c.expected)));
  }
}

TEST_F(DiarySheetTest, SaveKeepsOtherSheetsAndOtherRows) {
  xls::Sheet notes;
  // A second sheet with a text, a number and a boolean in scattered cells, so that lost gaps or
  // changed kinds would show in the comparison of the whole sheet.
  notes.name = QStringLiteral("メモ");
  notes.setCell(0, 0, Value::str(QStringLiteral("体重の目標")));
  notes.setCell(2, 3, Value::num(58.5));
  notes.setCell(3, 1, Value::boolean(false));
  writeDiary(path(), consecutiveDays(3), {notes});

  // The consecutive days begin at 2000/01/01, so 4 January goes into the free fourth row and is
  // already in order. The return value is the diary as it stands after the save.
  const model::Diary saved = writeDay(path(), {4, 5}, entry(QStringLiteral("2000/01/04"), QStringLiteral("changed")));
  EXPECT_EQ(saved.size(), 4);
  EXPECT_EQ(saved.newest().commentIn, QStringLiteral("changed"));

  const xls::Workbook book = xls::readWorkbook(path());
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[1], notes);
  EXPECT_EQ(book.sheets[0].cell(3, 5), Value::str(QStringLiteral("changed")));
  // A row that was not written keeps its comment. The helper gives the same days on each call, so
  // it can supply the expected value again.
  EXPECT_EQ(book.sheets[0].cell(1, 5), consecutiveDays(3)[1][5]);
}

// A fault hook is called with the name of the step about to run. This one raises just at
// "before-rename" and lets other steps pass; strcmp compares the names, where == would compare
// addresses.
void failBeforeRename(const char* step) {
  if (std::strcmp(step, "before-rename") == 0) throw KumipoError(QStringLiteral("ディスクがいっぱいです。"));
}

TEST_F(DiarySheetTest, FailedSaveLeavesTheFileAsItWas) {
  writeDiary(path(), consecutiveDays(5));
  const QByteArray before = readFile(path());
  bool beforeReplaceRan = false;
  platform::setFaultHook(failBeforeRename);
  // An expectation lets the test go on after a failure, so the hook is taken out again below. It
  // is shared by the whole process and would break the saves of later tests if it stayed.
  EXPECT_THROW(writeDay(path(), {6, 7}, entry(QStringLiteral("2000/01/06")), [&] { beforeReplaceRan = true; }),
               KumipoError);
  platform::setFaultHook(nullptr);
  // The callback runs ahead of the replacement, so its having run does not mean that the save
  // succeeded.
  EXPECT_TRUE(beforeReplaceRan);
  EXPECT_EQ(readFile(path()), before);
  // The workbook is the sole entry, so the failed attempt leaves no half-finished file in the
  // listing.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bk_Kumipo.xls")});
}

// Before the first save replaces a workbook of another program, the file as
// it was goes beside it; an existing copy is never replaced, and files this
// program wrote get none.
TEST_F(DiarySheetTest, KeepsTheOriginalOfAForeignWorkbookOnce) {
  const QString copy = folder.file(QStringLiteral("Bk_Kumipo.original.xls"));
  EXPECT_EQ(originalCopyPath(path()), copy);

  writeDiary(path(), consecutiveDays(2));
  // Overwrites the first of two days in a file of the program's own making, which must not produce
  // a copy.
  writeDay(path(), {1, 3}, entry(QStringLiteral("2000/01/01")));
  EXPECT_FALSE(QFile::exists(copy));

  writeForeignDiary(path(), consecutiveDays(3));
  // Taken before any save, since the first save replaces these bytes.
  const QByteArray foreign = readFile(path());
  writeDay(path(), {1, 4}, entry(QStringLiteral("2000/01/01"), QStringLiteral("x")));
  // After the first save the workbook counts as the program's own. This second save must therefore
  // leave the copy as it is; otherwise the copy would hold the version with "x".
  writeDay(path(), {1, 4}, entry(QStringLiteral("2000/01/01"), QStringLiteral("y")));
  EXPECT_EQ(readFile(copy), foreign);
  EXPECT_EQ(readDiarySheet(path()).cell(0, 5), Value::str(QStringLiteral("y")));
  EXPECT_TRUE(xls::readWorkbook(path()).writtenByUs);

  // Another foreign workbook, with four days instead of three, so its bytes differ from the copy
  // and an overwritten copy would be noticed.
  writeForeignDiary(path(), consecutiveDays(4));
  writeDay(path(), {1, 5}, entry(QStringLiteral("2000/01/01")));
  EXPECT_EQ(readFile(copy), foreign);  // the first original stays
}

}  // namespace
}  // namespace store
}  // namespace kumipo
