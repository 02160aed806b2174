// Our files through readers that are not ours, and files of a writer that is
// not ours through our reader.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#ifndef KUMIPO_NO_FREEXL
#include <freexl.h>
#endif

#include "core/date_text.h"
#include "store/xls/workbook.h"
#include "xls_test_support.h"

namespace kumipo::xls {
namespace {

using testing::parseExcelDump;
using testing::runPerl;

QString longComment(int length) {
  QString s;
  while (s.size() < length) s += QStringLiteral("今日はよく歩いた。\r\n");
  return s.left(length);
}

// A diary-shaped workbook and a second sheet, as our writer stores them, with
// one comment of longLength characters.
Workbook sampleDiary(int longLength) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  const double day = serialFromYmd(std::chrono::year{2024} / 1 / 5);
  s.setCell(0, 0, Value::date(day));
  s.setCell(0, 1, Value::num(65.4));
  s.setCell(0, 2, Value::num(21));
  s.setCell(0, 3, Value::num(0));
  s.setCell(0, 4, Value::num(2));
  s.setCell(0, 5, Value::str(QStringLiteral("朝はパン\r\n夜は鍋")));
  s.setCell(0, 6, Value::str(QStringLiteral("1/2")));
  s.setCell(0, 7, Value::str(QStringLiteral("20240105.bmp")));
  s.setCell(1, 0, Value::date(day + 1));
  s.setCell(1, 2, Value::num(0));
  s.setCell(1, 5, Value::str(longComment(longLength)));
  s.setCell(1, 6, Value::str(QStringLiteral("3")));
  Sheet other;
  other.name = QStringLiteral("Sheet2");
  other.setCell(4, 1, Value::num(-2.5));
  Workbook book;
  book.sheets = {s, other};
  return book;
}

QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("ours.xls"));
  QSaveFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  EXPECT_TRUE(f.commit());
  return path;
}

TEST(XlsIndependentReaders, ParseExcelSeesOurTypedValues) {
  QTemporaryDir dir;
  const Workbook book = sampleDiary(kMaxTextLength);
  const QJsonArray sheets = parseExcelDump(writeTemp(dir, writeWorkbookBytes(book)));
  ASSERT_EQ(sheets.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Sheet& s = book.sheets[static_cast<std::size_t>(i)];
    EXPECT_EQ(sheets[i].toObject()[QStringLiteral("name")].toString(), s.name);
    const QJsonArray cells = sheets[i].toObject()[QStringLiteral("cells")].toArray();
    EXPECT_EQ(static_cast<std::size_t>(cells.size()), s.cellCount());
    for (const auto& c : cells) {
      const QJsonArray a = c.toArray();
      const int row = a[0].toInt(), col = a[1].toInt();
      const QString type = a[2].toString(), value = a[3].toString();
      SCOPED_TRACE(::testing::Message() << "cell " << row << "," << col);
      const Value& v = s.cell(row, col);
      switch (v.kind) {
        case Value::Kind::Date:
          EXPECT_EQ(type, QStringLiteral("Date"));
          EXPECT_EQ(value.toDouble(), v.number);  // 1900 system, after March 1900
          break;
        case Value::Kind::Number:
          EXPECT_EQ(type, QStringLiteral("Numeric"));
          EXPECT_EQ(value.toDouble(), v.number);
          break;
        case Value::Kind::Text:
          EXPECT_EQ(type, QStringLiteral("Text"));
          EXPECT_EQ(value, v.text);
          break;
        default:
          ADD_FAILURE() << "unexpected cell";
      }
    }
  }
}

TEST(XlsIndependentReaders, FreeXLSeesOurTypedValues) {
#ifdef KUMIPO_NO_FREEXL
  FAIL() << "FreeXL (libfreexl-dev) is missing; `make deps` installs it";
#else
  QTemporaryDir dir;
  // FreeXL gives up on any text longer than about 16 KB, also on files of
  // other writers; the longest texts are checked with the other reader.
  const Workbook book = sampleDiary(8000);
  const QByteArray path = writeTemp(dir, writeWorkbookBytes(book)).toLocal8Bit();
  const void* handle = nullptr;
  ASSERT_EQ(freexl_open(path.constData(), &handle), FREEXL_OK);
  unsigned int sheets = 0;
  ASSERT_EQ(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets), FREEXL_OK);
  ASSERT_EQ(sheets, 2u);
  for (unsigned short i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Sheet& s = book.sheets[i];
    const char* name = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(handle, i, &name), FREEXL_OK);
    EXPECT_EQ(QString::fromUtf8(name), s.name);
    ASSERT_EQ(freexl_select_active_worksheet(handle, i), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &cols), FREEXL_OK);
    EXPECT_EQ(static_cast<int>(rows), s.rowEnd());
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        SCOPED_TRACE(::testing::Message() << "cell " << r << "," << c);
        FreeXL_CellValue cell;
        ASSERT_EQ(freexl_get_cell_value(handle, r, c, &cell), FREEXL_OK);
        const Value& v = s.cell(static_cast<int>(r), c);
        switch (v.kind) {
          case Value::Kind::Empty:
            EXPECT_EQ(cell.type, FREEXL_CELL_NULL);
            break;
          case Value::Kind::Date:
            ASSERT_EQ(cell.type, FREEXL_CELL_DATE);
            EXPECT_EQ(QString::fromUtf8(cell.value.text_value), formatDate(v.number, QStringLiteral("yyyy-mm-dd")));
            break;
          case Value::Kind::Number:
            if (cell.type == FREEXL_CELL_INT) {
              EXPECT_EQ(cell.value.int_value, v.number);
            } else {
              ASSERT_EQ(cell.type, FREEXL_CELL_DOUBLE);
              EXPECT_EQ(cell.value.double_value, v.number);
            }
            break;
          case Value::Kind::Text:
            ASSERT_EQ(cell.type, FREEXL_CELL_SST_TEXT);
            EXPECT_EQ(QString::fromUtf8(cell.value.text_value), v.text);
            break;
          default:
            ADD_FAILURE() << "unexpected cell";
        }
      }
    }
  }
  freexl_close(handle);
#endif
}

// A diary beyond 7 MB needs the container's extra sector index (DIFAT); the
// independent reader finds the last row.
TEST(XlsIndependentReaders, FreeXLOpensAWorkbookThatNeedsTheExtraSectorIndex) {
#ifdef KUMIPO_NO_FREEXL
  FAIL() << "FreeXL (libfreexl-dev) is missing; `make deps` installs it";
#else
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  std::vector<Sheet::Row> rows;
  for (int r = 0; r < kMaxRows; ++r) {
    rows.push_back({r,
                    {{0, Value::date(2 + r)},  // 1900-01-01 onwards; FreeXL miscounts days after 2100-02-28
                     {5, Value::str(QString(60, QChar(0x4E00 + r % 5000)) + QString::number(r))}}});
  }
  s.setRows(std::move(rows));
  Workbook book;
  book.sheets.push_back(s);
  const QByteArray bytes = writeWorkbookBytes(book);
  ASSERT_GT(bytes.size(), 8 * 1024 * 1024);
  const auto difatSectors = static_cast<uchar>(bytes[0x48]) | (static_cast<uchar>(bytes[0x49]) << 8);
  EXPECT_GE(difatSectors, 1);
  EXPECT_EQ(readWorkbookBytes(bytes).sheets[0], s);

  QTemporaryDir dir;
  const QByteArray path = writeTemp(dir, bytes).toLocal8Bit();
  const void* handle = nullptr;
  ASSERT_EQ(freexl_open(path.constData(), &handle), FREEXL_OK);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
  unsigned int rowCount = 0;
  unsigned short cols = 0;
  ASSERT_EQ(freexl_worksheet_dimensions(handle, &rowCount, &cols), FREEXL_OK);
  EXPECT_EQ(rowCount, static_cast<unsigned>(kMaxRows));
  FreeXL_CellValue cell;
  ASSERT_EQ(freexl_get_cell_value(handle, kMaxRows - 1, 5, &cell), FREEXL_OK);
  ASSERT_EQ(cell.type, FREEXL_CELL_SST_TEXT);
  EXPECT_EQ(QString::fromUtf8(cell.value.text_value), s.cell(kMaxRows - 1, 5).text);
  ASSERT_EQ(freexl_get_cell_value(handle, kMaxRows - 1, 0, &cell), FREEXL_OK);
  ASSERT_EQ(cell.type, FREEXL_CELL_DATE);
  EXPECT_EQ(QString::fromUtf8(cell.value.text_value), formatDate(2 + kMaxRows - 1, QStringLiteral("yyyy-mm-dd")));
  freexl_close(handle);
#endif
}

// Workbooks of Perl Spreadsheet::WriteExcel, made at run time by
// tests/assets/xls/writeexcel_fixture.pl, in its plain form, with the 1904
// date system, and in its compatibility mode (ROW, DBCELL and INDEX records).
class WriteExcelFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(WriteExcelFixture, ReadsTypedValues) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fixture.xls"));
  runPerl(QStringLiteral("writeexcel_fixture.pl"), {path, QString::fromLatin1(GetParam())});
  const Workbook book = readWorkbook(path);
  EXPECT_FALSE(book.writtenByUs);
  ASSERT_EQ(book.sheets.size(), 3u);

  const Sheet& diary = book.sheets[0];
  EXPECT_EQ(diary.name, QStringLiteral("St_Kumipo"));
  const double day = serialFromYmd(std::chrono::year{2024} / 1 / 5);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(diary.cell(r, 0), Value::date(day + r)) << "row " << r;
  EXPECT_EQ(diary.cell(0, 1), Value::num(65.4));
  EXPECT_EQ(diary.cell(0, 2), Value::num(21.5));
  EXPECT_EQ(diary.cell(1, 1), Value::empty());
  EXPECT_EQ(diary.cell(1, 2), Value::num(22));
  EXPECT_EQ(diary.cell(1, 3), Value::num(2));
  EXPECT_EQ(diary.cell(2, 1), Value::num(64.95));
  EXPECT_EQ(diary.cell(0, 5), Value::str(QStringLiteral("朝はパン\r\n夜は鍋")));
  EXPECT_EQ(diary.cell(0, 6), Value::str(QStringLiteral("散歩 30 分")));
  EXPECT_EQ(diary.cell(0, 7), Value::str(QStringLiteral("20240105.bmp")));
  EXPECT_EQ(diary.cell(1, 5), Value::str(QStringLiteral("1/2")));
  EXPECT_EQ(diary.cell(1, 6), Value::str(QStringLiteral("3")));
  EXPECT_EQ(diary.cell(2, 5), Value::str(QString(300, u'x')));
  EXPECT_EQ(diary.cell(2, 6), Value::str(QStringLiteral("ジョギング").repeated(2000)));

  // Column B of the formats sheet says whether column A shows a date.
  const Sheet& formats = book.sheets[1];
  for (int r = 0; r < formats.rowEnd(); ++r) {
    SCOPED_TRACE(::testing::Message() << "format row " << r);
    const bool isDate = formats.cell(r, 1).number != 0;
    const double excelDay = 45296.5;
    const bool is1904 = QLatin1String(GetParam()) == QLatin1String("1904");
    EXPECT_EQ(formats.cell(r, 0), isDate ? Value::date(excelDay + (is1904 ? 1462 : 0)) : Value::num(excelDay));
  }

  const Sheet& misc = book.sheets[2];
  EXPECT_EQ(misc.cell(0, 0), Value::num(2));
  EXPECT_EQ(misc.cell(1, 0), Value::str(QStringLiteral("ab")));
  EXPECT_EQ(misc.cell(2, 0), Value::boolean(true));
  EXPECT_EQ(misc.cell(3, 0), Value::error(0x2A));
  EXPECT_EQ(misc.cell(4, 0), Value::empty());
  EXPECT_EQ(misc.cell(5, 0), Value::num(-1.25));
  EXPECT_EQ(misc.cell(6, 0), Value::num(123456789012.0));
  EXPECT_EQ(misc.cell(7, 0), Value::str(QStringLiteral("Zürich")));
  EXPECT_EQ(misc.cell(65535, 255), Value::num(7));
}

INSTANTIATE_TEST_SUITE_P(Variants, WriteExcelFixture, ::testing::Values("plain", "1904", "compat"));

// What an independent writer stored, our writer stores again unchanged.
TEST(XlsIndependentWriters, ForeignWorkbookSurvivesOurRewrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fixture.xls"));
  runPerl(QStringLiteral("writeexcel_fixture.pl"), {path, QStringLiteral("plain")});
  const Workbook book = readWorkbook(path);
  const Workbook again = readWorkbookBytes(writeWorkbookBytes(book));
  ASSERT_EQ(again.sheets.size(), book.sheets.size());
  for (std::size_t i = 0; i < book.sheets.size(); ++i) EXPECT_EQ(again.sheets[i], book.sheets[i]);
  // The diary sheet reads the same in the independent reader too.
  EXPECT_EQ(parseExcelDump(writeTemp(dir, writeWorkbookBytes(book)))[0], parseExcelDump(path)[0]);
}

}  // namespace
}  // namespace kumipo::xls
