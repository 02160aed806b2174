// The reader on hand-made record streams: record layouts other writers use,
// date recognition, and hostile input.

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "store/xls/biff.h"
#include "store/xls/workbook.h"
#include "xls_test_support.h"

namespace kumipo::xls {
namespace {

using testing::StreamBuilder;
constexpr auto u16 = StreamBuilder::u16;
constexpr auto u32 = StreamBuilder::u32;
constexpr auto f64 = StreamBuilder::f64;

QByteArray cellHead(int row, int col, int xf = 0) { return u16(row) + u16(col) + u16(xf); }

// A workbook stream: BOF, the given global records, one BOUNDSHEET per sheet,
// EOF, then the sheets (BOF, their records, EOF).
QByteArray workbookStream(const QByteArray& globals, const std::vector<QByteArray>& sheets,
                          std::uint16_t version = 0x0600) {
  StreamBuilder head;
  head.bof(0x0005, version);
  head.bytes += globals;
  std::vector<qsizetype> fields;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QByteArray name = "S" + QByteArray::number(static_cast<int>(i));
    fields.push_back(head.bytes.size() + 4);
    if (version == 0x0600) {
      head.record(0x0085, u32(0) + QByteArray(2, '\0') + static_cast<char>(name.size()) + '\0' + name);
    } else {
      head.record(0x0085, u32(0) + u16(0) + static_cast<char>(name.size()) + name);
    }
  }
  head.eof();
  QByteArray out = head.bytes;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QByteArray pos = u32(static_cast<std::uint32_t>(out.size()));
    out.replace(fields[i], 4, pos);
    StreamBuilder s;
    s.bof(0x0010, version);
    s.bytes += sheets[i];
    s.eof();
    out += s.bytes;
  }
  return out;
}

QByteArray rec(std::uint16_t id, const QByteArray& body) { return StreamBuilder().record(id, body).bytes; }

TEST(XlsDateFormats, DateAndTimeCodesAreToldFromNumberCodes) {
  const struct {
    const char* code;
    bool date;
  } cases[] = {
      {"yyyy/mm/dd", true},
      {"yyyy\"年\"m\"月\"d\"日\"", true},
      {"[$-411]ggge\"年\"m\"月\"d\"日\"", true},
      {"m/d/yy h:mm", true},
      {"h:mm AM/PM", true},
      {"[h]:mm:ss", true},
      {"mmm-yy", true},
      {"General", false},
      {"0.00E+00", false},
      {"\"d\"0", false},
      {"\\d0", false},
      {"[Red]0.0", false},
      {"#,##0;[Red]-#,##0", false},
      {"0_m", false},
      {"@", false},
      {"0;yyyy", false},
      {"[$-409]#,##0", false},
      {"*d0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(biff::isDateFormatCode(QString::fromUtf8(c.code)), c.date);
  }
  for (int id = 0; id < 164; ++id) {
    const bool expected =
        (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    EXPECT_EQ(biff::isBuiltinDateFormat(id), expected) << id;
  }
}

// A shared string whose characters continue in a CONTINUE record that
// switches from 8-bit to 16-bit characters, and a rich string with an
// extension block whose formatting runs cross the record boundary (no option
// byte there, it is not character data).
TEST(XlsReader, SharedStringsSplitLikeOtherWritersSplitThem) {
  QByteArray sst = u32(3) + u32(2) + u16(6) + '\0' + "abc";
  QByteArray cont1 = QByteArray(1, '\x01') + u16(u'あ') + u16(u'い') + u16(u'う');
  cont1 += u16(2) + '\x0D' + u16(1) + u32(4) + u16(u'x') + u16(u'y') + u16(0);  // half of the run
  const QByteArray cont2 = u16(0) + u32(0xDEADBEEF);                            // rest of run, extension
  const QByteArray globals = rec(0x00FC, sst) + rec(0x003C, cont1) + rec(0x003C, cont2);
  const QByteArray cells = rec(0x00FD, cellHead(0, 0) + u32(0)) + rec(0x00FD, cellHead(1, 0) + u32(1)) +
                           rec(0x00FD, cellHead(2, 0) + u32(0));
  const Workbook book = readWorkbookStream(workbookStream(globals, {cells}));
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].cell(0, 0), Value::str(QStringLiteral("abcあいう")));
  EXPECT_EQ(book.sheets[0].cell(1, 0), Value::str(QStringLiteral("xy")));
  EXPECT_EQ(book.sheets[0].cell(2, 0), Value::str(QStringLiteral("abcあいう")));
}

TEST(XlsReader, CellsOutOfOrderSettleAndTheLastWriteWins) {
  const QByteArray cells =
      rec(0x0203, cellHead(5, 0) + f64(1)) + rec(0x0203, cellHead(2, 1) + f64(2)) +
      rec(0x0204, cellHead(2, 1) + StreamBuilder::wideString(QStringLiteral("later"))) +
      rec(0x00BD, u16(3) + u16(0) + u16(0) + u32(0x0A) + u16(0) + u32(0x0E) + u16(1)) +  // MULRK 2, 3
      rec(0x0201, cellHead(3, 0)) +                                                      // BLANK: no value
      rec(0x0203, cellHead(1, 300) + f64(9)) +                                           // beyond column IV
      rec(0x027E, cellHead(2, 0) + u32(0x3FF00000 | 0x1u));                              // RK 1.0 / 100
  const Workbook book = readWorkbookStream(workbookStream({}, {cells}));
  const Sheet& s = book.sheets[0];
  std::vector<int> rowIndexes;
  for (const auto& r : s.rows()) rowIndexes.push_back(r.index);
  EXPECT_EQ(rowIndexes, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(s.cell(2, 0), Value::num(0.01));
  EXPECT_EQ(s.cell(2, 1), Value::str(QStringLiteral("later")));
  EXPECT_EQ(s.cell(3, 0), Value::num(2));
  EXPECT_EQ(s.cell(3, 1), Value::num(3));
  EXPECT_EQ(s.cell(5, 0), Value::num(1));
  EXPECT_EQ(s.cellCount(), 5u);
}

// BIFF5 keeps 8-bit text in the workbook's code page, its own FORMAT and XF
// layouts, and here the 1904 date system.
TEST(XlsReader, Biff5TextUsesTheCodePageAndDatesTheirFormat) {
  const QByteArray sjisDiary("\x93\xfa\x8b\x4c", 4);  // 日記 in Shift_JIS
  QByteArray xf = u16(0) + u16(164) + QByteArray(12, '\0');
  const QByteArray globals = rec(0x0042, u16(932)) + rec(0x0022, u16(1)) +
                             rec(0x041E, u16(164) + '\x0A' + "yyyy/mm/dd") +
                             rec(0x00E0, u16(0) + u16(0) + QByteArray(12, '\0')) + rec(0x00E0, xf);
  const QByteArray cells = rec(0x0204, cellHead(0, 0) + u16(4) + sjisDiary) +
                           rec(0x0203, cellHead(1, 0, 1) + f64(100)) + rec(0x0203, cellHead(2, 0, 0) + f64(100));
  const Workbook book = readWorkbookStream(workbookStream(globals, {cells}, 0x0500));
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(s.name, QStringLiteral("S0"));
  EXPECT_EQ(s.cell(0, 0), Value::str(QStringLiteral("日記")));
  EXPECT_EQ(s.cell(1, 0), Value::date(1562));
  EXPECT_EQ(s.cell(2, 0), Value::num(100));
}

// The run of column A read from the headers alone agrees with the full read
// wherever it answers, and leaves to the full read what only it can settle.
TEST(XlsReader, ColumnARunAgreesWithTheFullRead) {
  // 1904 dates, and a date format on XF 1.
  const QByteArray xf0 = u16(0) + u16(0) + QByteArray(16, '\0');
  const QByteArray xf1 = u16(0) + u16(164) + QByteArray(16, '\0');
  const QByteArray globals = rec(0x0022, u16(1)) +
                             rec(0x041E, u16(164) + StreamBuilder::wideString(QStringLiteral("yyyy/mm/dd"))) +
                             rec(0x00E0, xf0) + rec(0x00E0, xf1);
  auto number = [](int row, int col, double v, int xf = 1) { return rec(0x0203, cellHead(row, col, xf) + f64(v)); };
  auto label = [](int row, int col) {
    return rec(0x0204, cellHead(row, col) + StreamBuilder::wideString(QStringLiteral("メモ")));
  };
  const QByteArray mulrk = rec(0x00BD, u16(2) + u16(0) + u16(1) + u32(0x408F4002u) + u16(0) + u32(0x0E) + u16(1));
  struct Case {
    const char* name;
    QByteArray cells;
    bool answered;  // false: the full read must settle it
  };
  const std::vector<Case> cases = {
      {"days with other columns", number(0, 0, 40000.5) + label(0, 5) + number(1, 0, 40002) + number(1, 1, 60, 0),
       true},
      {"a missing row ends the run", number(0, 0, 40000) + number(1, 0, 40001) + number(3, 0, 40003), true},
      {"a row starting in column B ends it", number(0, 0, 40000) + number(1, 1, 5) + number(2, 0, 40002), true},
      {"a blank A cell ends it", number(0, 0, 40000) + rec(0x0201, cellHead(1, 0)) + number(1, 2, 1), true},
      {"numbers without a date format", number(0, 0, 7, 0) + number(1, 0, 3.5, 0), true},
      {"MULRK from column A", number(0, 0, 40000) + number(1, 0, 40001) + mulrk, true},
      {"no cells", QByteArray(), true},
      {"text in column A", number(0, 0, 40000) + label(1, 0), false},
      {"cells out of order", number(1, 0, 40001) + number(0, 0, 40000), false},
      {"a formula", number(0, 0, 40000) + rec(0x0006, cellHead(0, 1) + f64(1) + u16(0) + u32(0) + u16(0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray stream = workbookStream(globals, {c.cells});
    const std::optional<ColumnARun> run = readColumnARunOfStream(stream, QStringLiteral("s0"));
    ASSERT_EQ(run.has_value(), c.answered);
    if (!run) continue;
    const Workbook book = readWorkbookStream(stream);
    ColumnARun full;
    for (const Sheet::Row& row : book.sheets[0].rows()) {
      if (row.index != full.rows || row.cells.front().col != 0) break;
      const Value& a = row.cells.front().value;
      ASSERT_TRUE(a.kind == Value::Kind::Date || a.kind == Value::Kind::Number);
      full.newest = std::max(full.newest, std::floor(a.number));
      ++full.rows;
    }
    EXPECT_EQ(run->rows, full.rows);
    EXPECT_EQ(run->newest, full.newest);
  }
  EXPECT_FALSE(readColumnARunOfStream(workbookStream(globals, {number(0, 0, 1)}), QStringLiteral("St_Kumipo")));
  EXPECT_FALSE(readColumnARun(QByteArray("not a workbook"), QStringLiteral("S0")));
}

// Files read one after another through one buffer each read as on their own:
// a smaller file after a larger one, a file that is no workbook, a file gone.
TEST(XlsReader, FilesReadThroughOneBufferReadAsOnTheirOwn) {
  auto bookOf = [](int rows) {
    Workbook book;
    Sheet sheet;
    sheet.name = QStringLiteral("St_Kumipo");
    for (int r = 0; r < rows; ++r) {
      sheet.setCell(r, 0, Value::date(40000 + r));
      sheet.setCell(r, 1, Value::num(60 + r % 7));
    }
    book.sheets.push_back(sheet);
    return writeWorkbookBytes(book);
  };
  QTemporaryDir dir;
  auto fileOf = [&dir](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  };
  // The larger is past a few huge pages, the smaller within the first.
  const QString large = fileOf("large.xls", bookOf(60000));
  const QString small = fileOf("small.xls", bookOf(3));
  const QString junk = fileOf("junk.xls", QByteArray("not a workbook"));
  const QString gone = dir.filePath(QStringLiteral("gone.xls"));
  FileReadBuffer buffer;
  for (const QString& path : {large, small, junk, gone, large, small}) {
    SCOPED_TRACE(path.toStdString());
    QFile f(path);
    const std::optional<ColumnARun> alone =
        f.open(QIODevice::ReadOnly) ? readColumnARun(f.readAll(), QStringLiteral("st_kumipo")) : std::nullopt;
    const std::optional<ColumnARun> read = readColumnARunOfFile(path, QStringLiteral("st_kumipo"), buffer);
    ASSERT_EQ(read.has_value(), alone.has_value());
    if (!read) continue;
    EXPECT_EQ(read->rows, alone->rows);
    EXPECT_EQ(read->newest, alone->newest);
  }
  EXPECT_EQ(readColumnARunOfFile(large, QStringLiteral("st_kumipo"), buffer)->rows, 60000);
  EXPECT_EQ(readColumnARunOfFile(small, QStringLiteral("st_kumipo"), buffer)->newest, 40002);
}

// A sink gets the rows of its sheet as the full read has them, and is told
// when cells out of order leave the rows to be settled at the end.
TEST(XlsReader, RowSinkTakesTheRowsOfItsSheetInOrder) {
  const QByteArray inOrder = rec(0x0203, cellHead(0, 0) + f64(1)) + rec(0x0203, cellHead(0, 3) + f64(2)) +
                             rec(0x0204, cellHead(2, 1) + StreamBuilder::wideString(QStringLiteral("メモ"))) +
                             rec(0x0203, cellHead(3, 0) + f64(4));
  const QByteArray outOfOrder = rec(0x0203, cellHead(3, 0) + f64(4)) + rec(0x0203, cellHead(0, 0) + f64(1));
  for (const QByteArray& cells : {inOrder, outOfOrder}) {
    const QByteArray stream = workbookStream({}, {rec(0x0203, cellHead(0, 0) + f64(9)), cells});
    std::vector<Sheet::Row> taken;
    RowSink sink{QStringLiteral("s1"), [&taken](Sheet::Row& row) { taken.push_back(row); }};
    const Workbook streamed = readWorkbookStreamWithSink(stream, &sink);
    const Workbook full = readWorkbookStream(stream);
    ASSERT_EQ(streamed.sheets.size(), 2u);
    EXPECT_EQ(streamed.sheets[0], full.sheets[0]);  // other sheets as ever
    EXPECT_EQ(sink.broken, cells == outOfOrder);
    if (sink.broken) continue;
    EXPECT_TRUE(streamed.sheets[1].rows().empty());
    EXPECT_EQ(taken, full.sheets[1].rows());
  }
}

// The reader never goes back to bytes it has said it is done with: they are
// spoiled as soon as it says so, and the sheets still read as they are.
TEST(XlsReader, BytesTheReaderHasPassedAreNeverReadAgain) {
  QByteArray cells;
  for (int r = 0; r < 40000; ++r) {
    cells += rec(0x0203, cellHead(r, 0) + f64(r));
    if (r % 97 == 0) cells += rec(0x0204, cellHead(r, 1) + StreamBuilder::wideString(QStringLiteral("メモ%1").arg(r)));
    if (r % 1001 == 0) {
      // A formula whose text follows in a STRING record.
      cells += rec(0x0006, cellHead(r, 2) + '\0' + QByteArray(5, '\0') + u16(0xFFFF) + QByteArray(8, '\0'));
      cells += rec(0x0207, StreamBuilder::wideString(QStringLiteral("式")));
    }
  }
  const QByteArray stream = workbookStream({}, {cells, rec(0x0203, cellHead(0, 0) + f64(7)), cells});
  const Workbook full = readWorkbookStream(stream);
  for (const bool withSink : {false, true}) {
    QByteArray spoilt(stream.constData(), stream.size());
    char* const raw = spoilt.data();
    qsizetype last = 0;
    int told = 0;
    std::vector<Sheet::Row> taken;
    RowSink sink{QStringLiteral("S2"), [&taken](Sheet::Row& row) { taken.push_back(row); }};
    const Workbook read = readWorkbookStreamWithSink(spoilt, withSink ? &sink : nullptr, [&](qsizetype passed) {
      ASSERT_GE(passed, last);
      ASSERT_LE(passed, spoilt.size());
      std::memset(raw, 0xFF, static_cast<std::size_t>(passed));
      last = passed;
      ++told;
    });
    EXPECT_GT(told, 2);
    ASSERT_EQ(read.sheets.size(), 3u);
    EXPECT_EQ(read.sheets[0], full.sheets[0]);
    EXPECT_EQ(read.sheets[1], full.sheets[1]);
    if (withSink) {
      EXPECT_EQ(taken, full.sheets[2].rows());
    } else {
      EXPECT_EQ(read.sheets[2], full.sheets[2]);
    }
  }
}

// A file read as the load reads it: the whole file seen first, then the
// rows as the bytes read whole give them.
TEST(XlsReader, AFileReadsAsItsBytesDo) {
  Workbook book;
  Sheet sheet;
  sheet.name = QStringLiteral("St_Kumipo");
  for (int r = 0; r < 30000; ++r) {
    sheet.setCell(r, 0, Value::date(40000 + r));
    sheet.setCell(r, 1, Value::num(60 + r % 7));
    if (r % 50 == 0) sheet.setCell(r, 2, Value::str(QStringLiteral("朝：パン %1").arg(r)));
  }
  book.sheets.push_back(sheet);
  book.writtenByUs = true;
  const QByteArray bytes = writeWorkbookBytes(book);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("b.xls"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  std::vector<Sheet::Row> taken;
  RowSink sink{QStringLiteral("st_kumipo"), [&taken](Sheet::Row& row) { taken.push_back(row); }};
  QByteArray seen, summed;
  readWorkbookFileWithSink(path, &sink, [&](const QByteArray& whole, const ContentChecksum& sum) {
    seen = QByteArray(whole.constData(), whole.size());
    summed = sum.result();
  });
  EXPECT_EQ(seen, bytes);
  EXPECT_EQ(summed, contentChecksum(bytes));
  EXPECT_FALSE(sink.broken);
  EXPECT_EQ(taken, readWorkbookBytes(bytes).sheets[0].rows());
  EXPECT_THROW(readWorkbookFileWithSink(dir.filePath(QStringLiteral("none.xls")), &sink, {}), KumipoError);
}

TEST(XlsReader, MalformedStreamsFailWithAMessage) {
  const QByteArray okCell = rec(0x0203, cellHead(0, 0) + f64(1));
  std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", QByteArray()},
      {"not a workbook", QByteArray("hello, world")},
      {"BIFF2", rec(0x0009, u16(2) + u16(0x10))},
      {"unknown version", StreamBuilder().bof(0x0005, 0x0400).eof().bytes},
      {"no globals EOF", StreamBuilder().bof(0x0005).bytes},
      {"record longer than the stream", StreamBuilder().bof(0x0005).bytes + u16(0x0042) + u16(100) + u16(1)},
      {"shared string index beyond the table", workbookStream({}, {rec(0x00FD, cellHead(0, 0) + u32(0))})},
      {"string longer than its record", workbookStream({}, {rec(0x0204, cellHead(0, 0) + u16(50) + '\0' + "ab")})},
      {"short MULRK", workbookStream({}, {rec(0x00BD, u16(0) + u16(0))})},
      {"short NUMBER", workbookStream({}, {rec(0x0203, cellHead(0, 0) + u16(0))})},
      {"password", workbookStream(rec(0x002F, u16(0)), {okCell})},
  };
  {
    // A sheet that points back into the globals.
    QByteArray s = workbookStream({}, {okCell});
    s.replace(StreamBuilder().bof(0x0005).bytes.size() + 4, 4, u32(0));
    cases.push_back({"sheet inside the globals", s});
    s.replace(StreamBuilder().bof(0x0005).bytes.size() + 4, 4, u32(0x7FFFFFF0));
    cases.push_back({"sheet beyond the stream", s});
  }
  {
    // Many sheet records pointing at one substream: it is read once, and the
    // second record pointing there is refused.
    StreamBuilder many;
    many.bof(0x0005);
    const qsizetype first = many.bytes.size();
    for (int i = 0; i < 5000; ++i) many.record(0x0085, u32(0) + QByteArray(2, '\0') + '\x01' + '\0' + 'S');
    many.eof();
    const quint32 pos = static_cast<quint32>(many.bytes.size());
    for (int i = 0; i < 5000; ++i) many.bytes.replace(first + i * 13 + 4, 4, u32(pos));
    many.bof(0x0010);
    many.bytes += okCell;
    many.eof();
    cases.push_back({"5000 sheets on one substream", many.bytes});
  }
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    try {
      readWorkbookStream(bytes);
      ADD_FAILURE() << "read without complaint";
    } catch (const KumipoError& e) {
      EXPECT_FALSE(e.message().isEmpty());
      if (QLatin1String(what) == QLatin1String("password")) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("パスワード")));
      }
    }
  }
}

Workbook smallDiary() {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  for (int r = 0; r < 40; ++r) {
    s.setCell(r, 0, Value::date(45000 + r));
    s.setCell(r, 1, Value::num(60 + r / 10.0));
    s.setCell(r, 3, Value::num(r % 3));
    s.setCell(r, 5, Value::str(QStringLiteral("コメント %1\r\n二行目").arg(r)));
    s.setCell(r, 7, Value::boolean(r % 2));
  }
  Workbook b;
  b.sheets.push_back(s);
  return b;
}

// Reading must end in a workbook or a KumipoError, never a crash, a hang or
// another exception: every truncation and many random corruptions of a valid
// stream and file.
TEST(XlsReader, DamagedDataNeverCrashes) {
  const QByteArray stream = writeWorkbookStream(smallDiary());
  const QByteArray file = writeWorkbookBytes(smallDiary());
  auto attempt = [](auto&& read, const QByteArray& bytes) {
    try {
      read(bytes);
    } catch (const KumipoError&) {
    }
  };
  for (qsizetype n = 0; n < stream.size(); ++n) attempt(readWorkbookStream, stream.left(n));
  for (qsizetype n = 0; n < file.size(); n += 61) attempt(readWorkbookBytes, file.left(n));

  QRandomGenerator rng(7);
  for (int i = 0; i < 3000; ++i) {
    QByteArray damaged = stream;
    const int flips = 1 + static_cast<int>(rng.bounded(8));
    for (int k = 0; k < flips; ++k) {
      damaged[rng.bounded(static_cast<int>(damaged.size()))] = static_cast<char>(rng.bounded(256));
    }
    attempt(readWorkbookStream, damaged);
  }
  for (int i = 0; i < 300; ++i) {
    QByteArray damaged = file;
    const int flips = 1 + static_cast<int>(rng.bounded(8));
    for (int k = 0; k < flips; ++k) {
      // Mostly in the container's header and directory, where the sector chains live.
      const int span = rng.bounded(2) ? 512 : static_cast<int>(damaged.size());
      damaged[rng.bounded(span)] = static_cast<char>(rng.bounded(256));
    }
    attempt(readWorkbookBytes, damaged);
  }
}

}  // namespace
}  // namespace kumipo::xls
