// Our writer and our reader against each other, and the structure of what the
// writer produces (string table split, its index, the dimensions).

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "core/errors.h"
#include "store/xls/workbook.h"
#include "xls_test_support.h"

namespace kumipo::xls {

// GoogleTest finds this printer by argument-dependent lookup, which does not see into an unnamed
// namespace, so it stays outside the one below. Only the first 40 UTF-16 units of a text are
// printed, followed by its full size, so a failure on a very long text stays readable.
void PrintTo(const Value& v, std::ostream* os) {
  *os << "Value{" << static_cast<int>(v.kind) << ", " << v.number << ", \"" << v.text.left(40).toStdString()
      << (v.text.size() > 40 ? "...\"" : "\"") << " (" << v.text.size() << " chars)}";
}

namespace {

Workbook oneSheet(Sheet s) {
  Workbook b;
  b.sheets.push_back(std::move(s));
  return b;
}

Workbook roundTrip(const Workbook& book) { return readWorkbookBytes(writeWorkbookBytes(book)); }

// The length counts UTF-16 units and must be at least 1, because the last character is inspected
// after the cut.
QString japaneseText(int length) {
  static const QString pattern = QStringLiteral("今日は体重が少し減った。夕食は野菜中心、𠮷野家は我慢\r\n");
  QString s;
  while (s.size() < length) s += pattern;
  s.truncate(length);
  // The cut can fall inside the surrogate pair of 𠮷, which takes units 21 and 22 of the pattern. A
  // length of 21 would end on a lone high surrogate, so that unit becomes 。 and the length stays
  // 21.
  if (s.at(s.size() - 1).isHighSurrogate()) s[s.size() - 1] = u'。';
  return s;
}

TEST(XlsRoundTrip, EveryKindOfValueComesBackEqual) {
  struct Case {
    const char* what;
    Value value;
  };
  // An RK record holds signed 30-bit integers, so -536870912 (-2^29) is the lowest that fits and
  // 536870912 is the first too large. Each case takes one row of column 3, and the check below
  // walks them in the same order.
  const Case cases[] = {
      {"small integer (RK)", Value::num(65)},
      {"negative integer (RK)", Value::num(-536870912)},
      {"integer beyond RK", Value::num(536870912)},
      {"fraction", Value::num(65.4)},
      {"tiny", Value::num(1e-300)},
      {"negative zero", Value::num(-0.0)},
      {"huge", Value::num(1.7976931348623157e308)},
      {"date", Value::date(45296)},
      {"date and time", Value::date(45296.75)},
      {"first day of 1900", Value::date(2)},
      {"last day before the phantom leap day", Value::date(60)},
      {"day after it", Value::date(61)},
      {"time only", Value::date(0.5)},
      {"text", Value::str(QStringLiteral("1/2"))},
      {"empty text", Value::str(QString())},
      {"Latin-1 text", Value::str(QStringLiteral("Zürich ½"))},
      {"Japanese with line breaks", Value::str(QStringLiteral("朝：パン\r\n夜：鍋\n終"))},
      {"true", Value::boolean(true)},
      {"false", Value::boolean(false)},
      {"error", Value::error(0x2A)},
  };
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  int row = 0;
  for (const Case& c : cases) s.setCell(row++, 3, c.value);
  s.columns = {{0, 0, 3072}, {5, 6, 10240}};
  Sheet other;
  other.name = QStringLiteral("メモ");
  other.setCell(0, 0, Value::str(QStringLiteral("別のシート")));
  // The last cell of the 65536 by 256 BIFF8 grid, so the largest row and column indexes make the
  // trip too.
  other.setCell(65535, 255, Value::num(7));
  Workbook book;
  book.sheets = {s, other};

  const Workbook back = roundTrip(book);
  ASSERT_EQ(back.sheets.size(), 2u);
  row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value& v = back.sheets[0].cell(row++, 3);
    EXPECT_EQ(v.kind, c.value.kind);
    EXPECT_EQ(v.text, c.value.text);
    // NaN equals nothing, not even itself, so such a value is settled by kind and text alone.
    if (std::isnan(c.value.number)) continue;
    EXPECT_EQ(v.number, c.value.number);
    // -0.0 compares equal to 0.0, so only the sign bit shows whether negative zero survived.
    EXPECT_EQ(std::signbit(v.number), std::signbit(c.value.number));
  }
  EXPECT_EQ(back.sheets[0].columns, s.columns);
  EXPECT_EQ(back.sheets[1], other);
  // The flag is not set on the book written here, so it has to come from the trip itself.
  EXPECT_TRUE(back.writtenByUs);
}

// Texts longer than one record continue in CONTINUE records, each part of the
// characters starting with its own option byte. Strings of many lengths put
// the boundaries at every kind of place: inside a string, right after one,
// with room for the header but no character, compressed and not.
TEST(XlsRoundTrip, TextsOfAnyLengthSurviveTheStringTableSplit) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  // With a three-byte header, 8221 one-byte characters make 8224 bytes, the most a BIFF8 record
  // body holds. The 4110 two-byte characters make 8223, leaving a single byte, too little for
  // another wide character.
  std::vector<QString> texts = {japaneseText(kMaxTextLength), QString(kMaxTextLength, u'a'), QString(8221, u'b'),
                                QString(4110, u'あ'), QStringLiteral("x")};
  // A fixed seed gives the same texts on every run, so a failing row can be reproduced.
  QRandomGenerator rng(20240105);
  for (int i = 0; i < 3000; ++i) {
    const int len = static_cast<int>(rng.bounded(1, 120));
    QString t = rng.bounded(2) ? japaneseText(len) : QString(len, QChar(u'a' + i % 26));
    t += QString::number(i);  // unique, so each one is its own table entry
    texts.push_back(t);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) s.setCell(static_cast<int>(i), 5, Value::str(texts[i]));

  const Workbook back = roundTrip(oneSheet(s));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Value& v = back.sheets[0].cell(static_cast<int>(i), 5);
    // Stops at the first bad row: one misread boundary could shift the strings after it and bury
    // the cause in failures.
    ASSERT_EQ(v.kind, Value::Kind::Text) << "row " << i;
    ASSERT_EQ(v.text, texts[i]) << "row " << i << ", " << texts[i].size() << " chars";
  }
}

TEST(XlsRoundTrip, AllRowsOfASheetStayValid) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  for (int r = 0; r < kMaxRows; ++r) {
    s.setCell(r, 0, Value::date(40000 + r));
    // Only 500 different texts occur, so many rows repeat a string.
    s.setCell(r, 5, Value::str(QStringLiteral("コメント%1").arg(r % 500)));
  }
  s.setCell(kMaxRows, 0, Value::num(1));     // beyond the sheet: ignored
  s.setCell(0, kMaxColumns, Value::num(1));  // likewise
  const Workbook back = roundTrip(oneSheet(s));
  EXPECT_EQ(back.sheets[0], s);
  EXPECT_EQ(back.sheets[0].rowEnd(), kMaxRows);
}

// The memory handed to the writer for reuse never shows in the file, and a
// buffer still in use elsewhere is left as it was.
TEST(XlsWriter, SpareMemoryChangesNoByte) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  for (int r = 0; r < 3000; ++r) {
    s.setCell(r, 0, Value::date(40000 + r));
    s.setCell(r, 1, Value::num(60 + r / 10.0));
    s.setCell(r, 5, Value::str(japaneseText(r % 40 + 1)));
    // Lengths run from 1 to 3000, about 4.5 million characters in this column, so the file spans
    // many records.
    s.setCell(r, 7, Value::str(QString(r % 9000 + 1, u'a')));
  }
  const Workbook book = oneSheet(s);
  const QByteArray plain = writeWorkbookBytes(book);
  // Buffers of their own, whose memory the writer takes.
  EXPECT_TRUE(writeWorkbookBytes(book, QByteArray(2 * plain.size(), '\xAA')) == plain) << "larger than the file";
  // The fill bytes are nonzero, so spare memory left unwritten would differ from zero padding.
  EXPECT_TRUE(writeWorkbookBytes(book, QByteArray(1000, '\x55')) == plain) << "smaller than the file";
  QByteArray held(plain.size() / 2, 'h');
  // Copied from the raw bytes on purpose: a plain QByteArray copy would share memory with held and
  // change along with it.
  const QByteArray copyOfHeld(held.constData(), held.size());
  EXPECT_TRUE(writeWorkbookBytes(book, held) == plain) << "shared with a buffer in use";
  EXPECT_TRUE(held == copyOfHeld);
}

TEST(XlsWriter, RefusesWhatAFileCannotHold) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  s.setCell(0, 0, Value::str(QString(kMaxTextLength + 1, u'a')));
  EXPECT_THROW(writeWorkbookBytes(oneSheet(s)), KumipoError);
  // A workbook without sheets is refused as well.
  EXPECT_THROW(writeWorkbookBytes(Workbook{}), KumipoError);
}

// EXTSST points at the first string of each bucket: its stream position and
// its offset inside the record that holds it.
TEST(XlsWriter, StringTableIndexPointsAtItsStrings) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  std::vector<QString> texts;
  // 37 and 90 have no common factor, so each run of 90 strings has every base length from 1 to 90.
  // The appended number keeps them unique, so a string's table index equals its index in texts,
  // which the bucket check relies on.
  for (int i = 0; i < 2000; ++i) texts.push_back(japaneseText(1 + (i * 37) % 90) + QString::number(i));
  for (std::size_t i = 0; i < texts.size(); ++i) s.setCell(static_cast<int>(i), 0, Value::str(texts[i]));
  const QByteArray stream = writeWorkbookStream(oneSheet(s));
  auto u16 = [&](qsizetype o) {
    return static_cast<int>(static_cast<uchar>(stream[o]) | (static_cast<uchar>(stream[o + 1]) << 8));
  };
  auto u32 = [&](qsizetype o) { return static_cast<quint32>(u16(o)) | (static_cast<quint32>(u16(o + 2)) << 16); };

  std::vector<qsizetype> recordStarts;
  qsizetype ext = -1;
  // Each record is a two-byte id, a two-byte body length and the body. Starts are gathered in
  // ascending order, as the binary search below requires.
  for (qsizetype pos = 0; pos + 4 <= stream.size();) {
    recordStarts.push_back(pos);
    if (u16(pos) == 0x00FF) ext = pos;
    pos += 4 + u16(pos + 2);
  }
  ASSERT_GE(ext, 0);
  const int perBucket = u16(ext + 4);
  // The body opens with the two-byte bucket size, then eight bytes per bucket: a four-byte stream
  // position, a two-byte offset and two more bytes.
  const int buckets = (u16(ext + 2) - 2) / 8;
  // Rounds up, since the last bucket may be partly filled: at 8 per bucket, 2000 strings need 250
  // buckets and 2001 would need 251.
  ASSERT_EQ(buckets, static_cast<int>((texts.size() + perBucket - 1) / perBucket));
  for (int b = 0; b < buckets; ++b) {
    SCOPED_TRACE(b);
    const qsizetype at = u32(ext + 6 + 8 * b);
    const int offset = u16(ext + 10 + 8 * b);
    // The offset counts from the record's header, not its body, so subtracting it must land
    // exactly on a record start.
    const qsizetype recordStart = at - offset;
    ASSERT_TRUE(std::binary_search(recordStarts.begin(), recordStarts.end(), recordStart));
    const int id = u16(recordStart);
    EXPECT_TRUE(id == 0x00FC || id == 0x003C);
    const QString& expected = texts[static_cast<std::size_t>(b * perBucket)];
    EXPECT_EQ(u16(at), expected.size());
    // Bit 0 of the option byte after the character count tells two-byte characters from one-byte
    // ones.
    const bool wide = stream[at + 2] & 1;
    EXPECT_EQ(wide ? u16(at + 3) : static_cast<uchar>(stream[at + 3]), expected.at(0).unicode());
  }
}

TEST(XlsWriter, DimensionsSpanTheCells) {
  Sheet s;
  s.name = QStringLiteral("St_Kumipo");
  s.setCell(3, 2, Value::num(1));
  s.setCell(9, 7, Value::str(QStringLiteral("x")));
  Sheet empty;
  empty.name = QStringLiteral("Empty");
  Workbook book;
  book.sheets = {s, empty};
  const QByteArray stream = writeWorkbookStream(book);
  std::vector<QByteArray> dims;
  for (qsizetype pos = 0; pos + 4 <= stream.size();) {
    const int id = static_cast<uchar>(stream[pos]) | (static_cast<uchar>(stream[pos + 1]) << 8);
    const int len = static_cast<uchar>(stream[pos + 2]) | (static_cast<uchar>(stream[pos + 3]) << 8);
    if (id == 0x0200) dims.push_back(stream.mid(pos + 4, len));
    pos += 4 + len;
  }
  using testing::StreamBuilder;
  ASSERT_EQ(dims.size(), 2u);
  // First row, row past the last, first column, column past the last, then two zero bytes: cells
  // (3, 2) and (9, 7) give 3, 10, 2, 8.
  EXPECT_EQ(dims[0], StreamBuilder::u32(3) + StreamBuilder::u32(10) + StreamBuilder::u16(2) + StreamBuilder::u16(8) +
                         StreamBuilder::u16(0));
  // A sheet without cells still gets its record, with all 14 bytes zero.
  EXPECT_EQ(dims[1], QByteArray(14, '\0'));
}

}  // namespace
}  // namespace kumipo::xls
