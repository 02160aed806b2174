// The spreadsheet operations on the .xls file.

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/spreadsheet.h"
#include "store_test_support.h"
#include "test_support.h"

namespace kumipo::store {

void PrintTo(const Cell& c, std::ostream* os) {
  *os << "Cell{" << static_cast<int>(c.kind()) << ", " << c.value() << ", \"" << c.textValue().toStdString() << "\"}";
}

namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;
using xls::Value;

// One spreadsheet connection for each test, with no workbook open at the start. Tests open it,
// change cells in memory, save, and end the connection before they read the file back by other
// means.
class FileSpreadsheetTest : public ::testing::Test {
 protected:
  QString path() const { return folder.file(QStringLiteral("Bk_Kumipo.xls")); }
  // The workbook has to be open before a sheet in it can be bound; cell names given later refer to
  // the bound sheet.
  void open() {
    sheet->openWorkbook(path());
    sheet->bindSheet(QStringLiteral("St_Kumipo"));
  }

  TempProgramFolder folder;
  // Declared after the folder, so it is destroyed first and the connection is gone before its
  // folder is.
  std::unique_ptr<Spreadsheet> sheet = makeFileSpreadsheet();
};

TEST_F(FileSpreadsheetTest, TypedInputTakesTheKindOfItsColumn) {
  writeDiary(path(), {});
  open();
  const struct {
    // A single column letter and a row counted from 1; the check below splits it on that
    // assumption.
    const char* cell;
    CellInput input;
    Value stored;
  } cases[] = {
      {"A1", QStringLiteral("2024/01/05"), Value::date(day(2024, 1, 5))},
      {"A2", QStringLiteral("2024/02/30"), Value::str(QStringLiteral("2024/02/30"))},
      {"A3", QStringLiteral("メモ"), Value::str(QStringLiteral("メモ"))},
      {"B1", QStringLiteral("65.4"), Value::num(65.4)},
      {"B2", QStringLiteral("0.0"), Value::num(0)},
      {"B3", QString(), Value::empty()},
      {"C1", QStringLiteral("abc"), Value::str(QStringLiteral("abc"))},
      {"C2", QStringLiteral("1e400"), Value::str(QStringLiteral("1e400"))},
      {"D1", 2, Value::num(2)},
      {"E1", QStringLiteral("1"), Value::num(1)},
      {"F1", QStringLiteral("1/2"), Value::str(QStringLiteral("1/2"))},
      {"F2", QStringLiteral("3"), Value::str(QStringLiteral("3"))},
      {"G1", QStringLiteral("朝：パン\r\n夜：鍋"), Value::str(QStringLiteral("朝：パン\r\n夜：鍋"))},
      {"H1", QStringLiteral("20240105.bmp"), Value::str(QStringLiteral("20240105.bmp"))},
      {"H2", QString(), Value::empty()},
      {"I1", QStringLiteral("2024/01/05"), Value::str(QStringLiteral("2024/01/05"))},
  };
  // Gives H2 a content first. The empty input in the table then has to clear a filled cell, not
  // just leave an empty one alone.
  sheet->writeCell(QStringLiteral("H2"), QStringLiteral("to be emptied"));
  for (const auto& c : cases) sheet->writeCell(QString::fromLatin1(c.cell), c.input);
  // Has to come before the connection ends, because ending it drops whatever was not saved.
  sheet->save();
  sheet->endConnection();

  const xls::Sheet back = readDiarySheet(path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // The distance from 'A' is the column counted from 0: 'F' gives 5.
    const auto col = c.cell[0] - 'A';
    // The number after the letter, less one: "F2" is row 1 in the sheet that was read back.
    const auto row = std::atoi(c.cell + 1) - 1;
    EXPECT_EQ(back.cell(row, col), c.stored);
  }
}

// Single cells and whole blocks are read from the same sheet. Unlike the reading of a diary,
// neither stops at the empty text in A3, so rows 4 and 5 can still be asked for.
TEST_F(FileSpreadsheetTest, ReadsCellsTypedAndOnlyLengthZeroTextIsEmpty) {
  writeDiary(path(),
             {{Value::date(day(2024, 1, 5)), Value::num(65.4), Value::empty(), Value::num(1), Value::boolean(true),
               Value::str(QStringLiteral("x\r\ny")), Value::str(QString()), Value::error(0x2A)},
              {Value::str(QStringLiteral(" ")), Value::date(1e9)},
              {Value::str(QString())},
              {Value::num(0)}});
  open();
  EXPECT_EQ(sheet->readCellText(QStringLiteral("A1")), QStringLiteral("45296"));  // a date as its day number
  EXPECT_EQ(sheet->readCellText(QStringLiteral("A2")), QStringLiteral(" "));
  EXPECT_EQ(sheet->readCellText(QStringLiteral("A3")), QString());
  EXPECT_EQ(sheet->readCellText(QStringLiteral("A4")), QStringLiteral("0"));
  // Row 5 was never written; a cell without content reads as an empty text and is not an error.
  EXPECT_EQ(sheet->readCellText(QStringLiteral("A5")), QString());

  sheet->activateSheet();
  const DiaryTable t = sheet->readBlock(5);
  // The block has as many rows as were asked for, including those that hold nothing.
  ASSERT_EQ(t.rowCount(), 5);
  const Cell expected[] = {Cell::date(day(2024, 1, 5)),
                           Cell::number(65.4),
                           Cell::empty(),
                           Cell::number(1),
                           Cell::text(QStringLiteral("TRUE")),
                           Cell::text(QStringLiteral("x\r\ny")),
                           Cell::empty(),
                           Cell::text(QStringLiteral("#N/A"))};
  // The block counts rows and columns from 1, the array from 0.
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(t.at(1, c), expected[c - 1]) << "column " << c;
  EXPECT_EQ(t.at(2, 2), Cell::number(1e9));  // a "date" outside the calendar reads as its number
  EXPECT_EQ(t.at(3, 1), Cell::empty());
  EXPECT_EQ(t.at(5, 1), Cell::empty());
}

// Follows one connection through its failures: not opened, file missing, sheet missing, then
// bound. After a failure, calls that need the workbook or the sheet repeat its reason until a
// later opening or binding succeeds.
TEST_F(FileSpreadsheetTest, FailuresRaiseWithTheirReason) {
  // Returns the message a call raised, or a fixed text when it raised none, so both outcomes can
  // be compared as strings.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const KumipoError& e) {
      return e.message();
    }
    return QStringLiteral("(no error)");
  };
  EXPECT_EQ(message([&] { sheet->readCellText(QStringLiteral("A1")); }), QStringLiteral("ブックが開かれていません。"));

  // A missing file: the opening raises, and later calls repeat why.
  const QString missing = message([&] { sheet->openWorkbook(path()); });
  EXPECT_TRUE(missing.contains(path())) << missing.toStdString();
  EXPECT_EQ(message([&] { sheet->bindSheet(QStringLiteral("St_Kumipo")); }), missing);
  EXPECT_EQ(message([&] { sheet->readCellText(QStringLiteral("A1")); }), missing);

  writeDiary(path(), {});
  // The same object can be used again after the failed opening.
  sheet->openWorkbook(path());
  const QString noSheet = message([&] { sheet->bindSheet(QStringLiteral("日記")); });
  EXPECT_TRUE(noSheet.contains(QStringLiteral("日記"))) << noSheet.toStdString();
  // Reading a block would work in itself; it raises the reason why no sheet is bound.
  EXPECT_EQ(message([&] { sheet->readBlock(1); }), noSheet);

  // A successful binding ends the failure without the workbook being opened again.
  sheet->bindSheet(QStringLiteral("st_kumipo"));  // sheet names ignore case
  // Names without a row or a column, with row 0, and just past the limits: an .xls sheet ends at
  // row 65536 and at column IV, the 256th, so A65537 and IW1 are one too far. A letter after the
  // number and a full-width letter are refused as well.
  for (const char* bad : {"", "A", "1", "A0", "A65537", "IW1", "A1B", "Ａ1"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(message([&] { sheet->readCellText(QString::fromUtf8(bad)); }).startsWith(QStringLiteral("セル名")));
  }
  // A block needs at least one row.
  EXPECT_NE(message([&] { sheet->readBlock(0); }), QStringLiteral("(no error)"));
  // The length limit of 32767 characters applies when the cell is written, not first at the save.
  EXPECT_NE(message([&] { sheet->writeCell(QStringLiteral("F1"), QString(32768, u'x')); }),
            QStringLiteral("(no error)"));
}

// Rows 1..lastRow are ordered by column A: numbers and dates ascending (stable
// among equals), then texts in their order, then empty cells; whole rows move
// with every column; rows below lastRow stay.
TEST_F(FileSpreadsheetTest, SortOrdersWholeRowsByColumnA) {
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
  open();
  // Covers rows 1 to 7 and works on the sheet in memory; the save below brings the new order into
  // the file.
  sheet->sort(7);
  sheet->save();
  sheet->endConnection();

  const xls::Sheet back = readDiarySheet(path());
  // The plain number 10 comes before the day numbers, and equal days keep their order (r1 before
  // r5). "メモ" stays ahead of "abc", since texts are not compared with each other. r8 has the
  // oldest date but lies below the range.
  const char* order[] = {"r6", "r3", "r1", "r5", "r2", "r7", "r4", "r8"};
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(back.cell(r, 7).text, QString::fromLatin1(order[r]));
    EXPECT_EQ(back.cell(r, 8).text, QStringLiteral("I-") + QString::fromLatin1(order[r]));
  }
}

TEST_F(FileSpreadsheetTest, SaveKeepsOtherSheetsAndEndConnectionDropsChanges) {
  xls::Sheet notes;
  notes.name = QStringLiteral("メモ");
  notes.setCell(0, 0, Value::str(QStringLiteral("体重の目標")));
  notes.setCell(2, 3, Value::num(58.5));
  notes.setCell(3, 1, Value::boolean(false));
  // The extra sheet follows the diary sheet in the file, so it is found at index 1 below.
  writeDiary(path(), consecutiveDays(3), {notes});

  open();
  sheet->writeCell(QStringLiteral("F1"), QStringLiteral("changed"));
  sheet->save();
  // Written after the save and never saved, so the file must still have the old comment in F2.
  sheet->writeCell(QStringLiteral("F2"), QStringLiteral("dropped"));
  sheet->endConnection();

  const xls::Workbook book = xls::readWorkbook(path());
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[1], notes);
  EXPECT_EQ(book.sheets[0].cell(0, 5), Value::str(QStringLiteral("changed")));
  EXPECT_EQ(book.sheets[0].cell(1, 5), consecutiveDays(3)[1][5]);
}

// Called with the name of each step; only the one just before the file is replaced raises.
void failBeforeRename(const char* step) {
  if (std::strcmp(step, "before-rename") == 0) throw KumipoError(QStringLiteral("ディスクがいっぱいです。"));
}

TEST_F(FileSpreadsheetTest, FailedSaveLeavesTheFileAsItWas) {
  writeDiary(path(), consecutiveDays(5));
  const QByteArray before = readFile(path());
  open();
  // A change that would show in the file if any of the failed save got through.
  sheet->writeCell(QStringLiteral("A6"), QStringLiteral("2000/01/06"));
  platform::setFaultHook(failBeforeRename);
  EXPECT_THROW(sheet->save(), KumipoError);
  // The hook outlives the test, so it is removed before the checks.
  platform::setFaultHook(nullptr);
  EXPECT_EQ(readFile(path()), before);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bk_Kumipo.xls")});
}

// Before the first save replaces a workbook of another program, the file as
// it was goes beside it; an existing copy is never replaced, and files this
// program wrote get none.
TEST_F(FileSpreadsheetTest, KeepsTheOriginalOfAForeignWorkbookOnce) {
  const QString copy = folder.file(QStringLiteral("Bk_Kumipo.original.xls"));
  EXPECT_EQ(originalCopyPath(path()), copy);

  writeDiary(path(), consecutiveDays(2));
  open();
  // A save without any edit: the workbook is the program's own, so no copy may appear.
  sheet->save();
  sheet->endConnection();
  EXPECT_FALSE(QFile::exists(copy));

  writeForeignDiary(path(), consecutiveDays(3));
  const QByteArray foreign = readFile(path());
  open();
  sheet->writeCell(QStringLiteral("F1"), QStringLiteral("x"));
  // The first save over the foreign file puts its bytes aside; the next one, in the same
  // connection, must not do so again with the version that holds "x".
  sheet->save();
  sheet->writeCell(QStringLiteral("F1"), QStringLiteral("y"));
  sheet->save();
  sheet->endConnection();
  EXPECT_EQ(readFile(copy), foreign);
  EXPECT_EQ(readDiarySheet(path()).cell(0, 5), Value::str(QStringLiteral("y")));
  // The mark is in the file itself, which is how a later connection can tell that no copy is
  // needed.
  EXPECT_TRUE(xls::readWorkbook(path()).writtenByUs);

  // Different from the first foreign file by one day, so a replaced copy would not match the
  // remembered bytes.
  writeForeignDiary(path(), consecutiveDays(4));
  open();
  sheet->save();
  sheet->endConnection();
  EXPECT_EQ(readFile(copy), foreign);  // the first original stays
}

}  // namespace
}  // namespace kumipo::store
