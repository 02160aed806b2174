// Writing a workbook stream as BIFF8 records: the globals that spreadsheet
// programs expect (fonts, formats, cell formats, styles, shared strings),
// then one worksheet substream per sheet with its cell values.

#include <QHash>
#include <cmath>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "store/xls/biff.h"
#include "store/xls/workbook.h"

namespace kumipo::xls {

namespace {

using namespace biff;

// Cell formats written: 0-14 style formats, 15 the default cell format,
// 16-20 the built-in number styles, then ours.
constexpr quint16 kXfDefault = 15;
constexpr quint16 kXfDate = 21;
constexpr quint16 kXfWrap = 22;
constexpr quint16 kFormatDate = 164;

class Out {
 public:
  QByteArray bytes;
  qsizetype base = 0;  // where the stream starts in bytes

  qsizetype size() const { return bytes.size(); }
  void u8(quint8 v) { bytes.append(static_cast<char>(v)); }
  void u16(quint16 v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    bytes.append(b, 2);
  }
  void u32(quint32 v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    bytes.append(b, 4);
  }
  void f64(double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    bytes.append(b, 8);
  }
  void raw(const QByteArray& b) { bytes.append(b); }
  void raw(const char* p, qsizetype n) { bytes.append(p, n); }
  void patch32(qsizetype at, quint32 v) {
    char* p = bytes.data() + at;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

// Record body builder.
class Body : public Out {};

void record(Out& out, quint16 id, const Body& body) {
  if (body.size() > kMaxRecordData)
    throw KumipoError(QStringLiteral("ブックを書き出せません (レコードが長すぎます)。"));
  out.u16(id);
  out.u16(static_cast<quint16>(body.size()));
  out.raw(body.bytes);
}

void record16(Out& out, quint16 id, quint16 v) {
  Body b;
  b.u16(v);
  record(out, id, b);
}

bool fitsLatin1(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// count characters from p: one byte each when compressed, else UTF-16LE.
void putChars(Body& b, const QChar* p, qsizetype count, bool compressed) {
  const qsizetype at = b.bytes.size();
  b.bytes.resize(at + (compressed ? count : 2 * count));
  auto* dst = reinterpret_cast<uchar*>(b.bytes.data() + at);
  if (compressed) {
    for (qsizetype i = 0; i < count; ++i) dst[i] = static_cast<uchar>(p[i].unicode());
  } else {
    for (qsizetype i = 0; i < count; ++i) {
      dst[2 * i] = static_cast<uchar>(p[i].unicode() & 0xFF);
      dst[2 * i + 1] = static_cast<uchar>(p[i].unicode() >> 8);
    }
  }
}

void putChars(Body& b, const QString& s, bool compressed) { putChars(b, s.constData(), s.size(), compressed); }

// A string with an 8-bit count (sheet and font names).
void shortString(Body& b, const QString& s) {
  const bool compressed = fitsLatin1(s);
  b.u8(static_cast<quint8>(s.size()));
  b.u8(compressed ? 0 : 1);
  putChars(b, s, compressed);
}

// A string with a 16-bit count.
void longString(Body& b, const QString& s) {
  const bool compressed = fitsLatin1(s);
  b.u16(static_cast<quint16>(s.size()));
  b.u8(compressed ? 0 : 1);
  putChars(b, s, compressed);
}

void bof(Out& out, quint16 type) {
  Body b;
  b.u16(0x0600);  // BIFF8
  b.u16(type);
  b.u16(0x0DBB);  // build
  b.u16(0x07CC);  // year
  b.u32(0);       // file history
  b.u32(0x06);    // lowest version that can read it
  record(out, kBof, b);
}

void font(Out& out) {
  Body b;
  b.u16(200);     // 10 points in twips
  b.u16(0);       // no attributes
  b.u16(0x7FFF);  // automatic colour
  b.u16(400);     // normal weight
  b.u16(0);       // no super/subscript
  b.u8(0);        // no underline
  b.u8(0);        // family
  b.u8(0);        // charset
  b.u8(0);
  shortString(b, QStringLiteral("Arial"));
  record(out, kFont, b);
}

void format(Out& out, quint16 ifmt, const QString& code) {
  Body b;
  b.u16(ifmt);
  longString(b, code);
  record(out, kFormat, b);
}

void xf(Out& out, quint16 fontIndex, quint16 ifmt, bool style, quint8 align, quint8 usedAttributes) {
  Body b;
  b.u16(fontIndex);
  b.u16(ifmt);
  b.u16(style ? 0xFFF5 : 0x0001);  // locked; a style has no parent, a cell format's parent is style 0
  b.u8(align);
  b.u8(0);  // rotation
  b.u8(0);  // indent, shrink, reading order
  b.u8(usedAttributes);
  b.u32(0);       // borders
  b.u32(0);       // border colours, diagonal
  b.u16(0x20C0);  // pattern colours: automatic foreground and background
  record(out, kXf, b);
}

void style(Out& out, quint16 xfIndex, quint8 builtin) {
  Body b;
  b.u16(static_cast<quint16>(0x8000 | xfIndex));
  b.u8(builtin);
  b.u8(0xFF);
  record(out, kStyle, b);
}

// The shared string table: unique texts in first-use order, and the index
// of each text cell in the order the cells are written.
struct StringTable {
  QHash<QString, quint32> index;
  std::vector<QString> strings;
  std::vector<char> wraps;  // per string: it holds a line break
  std::vector<quint32> cellStrings;
  quint32 references = 0;

  void add(const QString& s) {
    ++references;
    const auto it = index.constFind(s);
    if (it != index.constEnd()) {
      cellStrings.push_back(*it);
      return;
    }
    const auto i = static_cast<quint32>(strings.size());
    index.insert(s, i);
    strings.push_back(s);
    wraps.push_back(s.contains(u'\n'));
    cellStrings.push_back(i);
  }
};

// Writes SST and its CONTINUE records, then EXTSST. A string's header (count
// and option byte) is never split; its characters may be, and the rest then
// starts with a fresh option byte in the next CONTINUE record.
void writeSst(Out& out, const std::vector<QString>& strings, quint32 references) {
  const std::size_t count = strings.size();
  const std::size_t perBucket = std::max<std::size_t>(8, (count + 127) / 128);
  struct BucketInfo {
    quint32 streamPos;
    quint16 recordOffset;
  };
  std::vector<BucketInfo> buckets;

  Body cur;
  bool first = true;
  auto flush = [&] {
    record(out, first ? kSst : kContinue, cur);
    first = false;
    cur.bytes.truncate(0);
  };
  cur.u32(references);
  cur.u32(static_cast<quint32>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const QString& s = strings[i];
    const bool compressed = fitsLatin1(s);
    const int width = compressed ? 1 : 2;
    if (cur.size() + 3 + width > kMaxRecordData) flush();
    if (i % perBucket == 0) {
      buckets.push_back(
          {static_cast<quint32>(out.size() - out.base + 4 + cur.size()), static_cast<quint16>(4 + cur.size())});
    }
    cur.u16(static_cast<quint16>(s.size()));
    cur.u8(compressed ? 0 : 1);
    qsizetype done = 0;
    while (done < s.size()) {
      qsizetype room = (kMaxRecordData - cur.size()) / width;
      if (room == 0) {
        flush();
        cur.u8(compressed ? 0 : 1);
        continue;
      }
      const qsizetype take = std::min(room, s.size() - done);
      putChars(cur, s.constData() + done, take, compressed);
      done += take;
    }
  }
  flush();

  Body ext;
  ext.u16(static_cast<quint16>(perBucket));
  for (const BucketInfo& b : buckets) {
    ext.u32(b.streamPos);
    ext.u16(b.recordOffset);
    ext.u16(0);
  }
  record(out, kExtSst, ext);
}

void checkText(const QString& s) {
  if (s.size() > kMaxTextLength) {
    throw KumipoError(QStringLiteral("%1 文字を超える文字列はセルに保存できません。").arg(kMaxTextLength));
  }
}

// The number a number or date cell stores, and whether it fits the short RK
// form (whole numbers of 30 bits; not minus zero).
double storedNumber(const Value& v) { return v.kind == Value::Kind::Date ? excelFromSerial(v.number) : v.number; }
bool fitsRk(double x) {
  return std::isfinite(x) && x == std::floor(x) && x >= -536870912.0 && x <= 536870911.0 &&
         !(x == 0.0 && std::signbit(x));
}

// The bytes of a cell's record.
std::size_t cellRecordSize(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Empty:
      return 0;
    case Value::Kind::Number:
    case Value::Kind::Date:
      return fitsRk(storedNumber(v)) ? 14 : 18;
    case Value::Kind::Text:
      return 14;
    case Value::Kind::Bool:
    case Value::Kind::Error:
      return 12;
  }
  return 18;
}

// Cell records go straight into the stream: a diary has hundreds of
// thousands of them. A text cell refers to string text of the table; wrap
// tells whether that text holds a line break.
void writeCell(Out& out, int row, int col, const Value& v, quint32 text, bool wrap) {
  uchar rec[18];
  auto put16 = [&rec](int at, quint16 x) {
    rec[at] = static_cast<uchar>(x & 0xFF);
    rec[at + 1] = static_cast<uchar>(x >> 8);
  };
  auto put32 = [&put16](int at, quint32 x) {
    put16(at, static_cast<quint16>(x & 0xFFFF));
    put16(at + 2, static_cast<quint16>(x >> 16));
  };
  auto cellHead = [&](quint16 id, quint16 len, quint16 xfIndex) {
    put16(0, id);
    put16(2, len);
    put16(4, static_cast<quint16>(row));
    put16(6, static_cast<quint16>(col));
    put16(8, xfIndex);
  };
  auto append = [&](int len) { out.raw(reinterpret_cast<const char*>(rec), len); };
  switch (v.kind) {
    case Value::Kind::Empty:
      return;
    case Value::Kind::Number:
    case Value::Kind::Date: {
      const quint16 xfIndex = v.kind == Value::Kind::Date ? kXfDate : kXfDefault;
      const double x = storedNumber(v);
      if (fitsRk(x)) {
        cellHead(kRk, 10, xfIndex);
        // Zero goes in the floating form (all bits clear): some readers
        // refuse the integer form of zero.
        put32(10, x == 0.0 ? 0u : (static_cast<quint32>(static_cast<qint32>(x)) << 2) | 0x02u);
        append(14);
      } else {
        cellHead(kNumber, 14, xfIndex);
        std::memcpy(rec + 10, &x, 8);
        append(18);
      }
      return;
    }
    case Value::Kind::Text: {
      cellHead(kLabelSst, 10, wrap ? kXfWrap : kXfDefault);
      put32(10, text);
      append(14);
      return;
    }
    case Value::Kind::Bool:
    case Value::Kind::Error:
      cellHead(kBoolErr, 8, kXfDefault);
      rec[10] = static_cast<uchar>(v.number);
      rec[11] = v.kind == Value::Kind::Error ? 1 : 0;
      append(12);
      return;
  }
}

void writeSheet(Out& out, const Sheet& sheet, bool active, const StringTable& table, std::size_t& nextText) {
  bof(out, kBofWorksheet);
  record16(out, kCalcMode, 1);
  record16(out, kCalcCount, 100);
  record16(out, kRefMode, 1);
  record16(out, kIteration, 0);
  {
    Body b;
    b.f64(0.001);
    record(out, kDelta, b);
  }
  record16(out, kSaveRecalc, 1);
  record16(out, kPrintHeaders, 0);
  record16(out, kPrintGridlines, 0);
  record16(out, kGridSet, 1);
  {
    Body b;
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    record(out, kGuts, b);
  }
  {
    Body b;
    b.u16(0);
    b.u16(0x00FF);
    record(out, kDefaultRowHeight, b);
  }
  record16(out, kWsBool, 0x04C1);
  record16(out, kDefColWidth, 8);
  for (const Sheet::ColumnInfo& c : sheet.columns) {
    if (c.first < 0 || c.first > c.last || c.last >= kMaxColumns) continue;
    Body b;
    b.u16(static_cast<quint16>(c.first));
    b.u16(static_cast<quint16>(c.last));
    b.u16(static_cast<quint16>(std::clamp(c.width, 0, 0xFFFF)));
    b.u16(kXfDefault);
    b.u16(0);
    b.u16(0);
    record(out, kColInfo, b);
  }

  // DIMENSIONS: first row, one past the last row, first column, one past
  // the last column of the cells written.
  int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
  bool any = false;
  for (const Sheet::Row& r : sheet.rows()) {
    for (const Sheet::Entry& e : r.cells) {
      if (e.value.isEmpty()) continue;
      if (!any) {
        firstRow = r.index;
        firstCol = e.col;
        endCol = e.col + 1;
        any = true;
      }
      endRow = r.index + 1;
      firstCol = std::min(firstCol, e.col);
      endCol = std::max(endCol, e.col + 1);
    }
  }
  {
    Body b;
    b.u32(static_cast<quint32>(firstRow));
    b.u32(static_cast<quint32>(endRow));
    b.u16(static_cast<quint16>(firstCol));
    b.u16(static_cast<quint16>(endCol));
    b.u16(0);
    record(out, kDimensions, b);
  }

  for (const Sheet::Row& r : sheet.rows()) {
    for (const Sheet::Entry& e : r.cells) {
      if (e.value.kind == Value::Kind::Text) {
        const quint32 i = table.cellStrings[nextText++];
        writeCell(out, r.index, e.col, e.value, i, table.wraps[i]);
      } else {
        writeCell(out, r.index, e.col, e.value, 0, false);
      }
    }
  }

  {
    Body b;
    b.u16(active ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline symbols; selected and shown if active
    b.u16(0);                         // top row
    b.u16(0);                         // left column
    b.u16(0x40);                      // grid colour: automatic
    b.u16(0);
    b.u16(0);  // zoom of page-break preview
    b.u16(0);  // zoom of normal view
    b.u32(0);
    record(out, kWindow2, b);
  }
  record(out, kEof, Body{});
}

}  // namespace

namespace biff {

void appendSst(QByteArray& stream, qsizetype base, const std::vector<QString>& strings, quint32 references) {
  Out out;
  out.bytes = std::move(stream);
  out.base = base;
  writeSst(out, strings, references);
  stream = std::move(out.bytes);
}

void appendCell(QByteArray& stream, int row, int col, const Value& v, quint32 text) {
  Out out;
  out.bytes = std::move(stream);
  writeCell(out, row, col, v, text, v.kind == Value::Kind::Text && v.text.contains(u'\n'));
  stream = std::move(out.bytes);
}

}  // namespace biff

QByteArray writeWorkbookStream(const Workbook& book, QByteArray spare) {
  if (book.sheets.empty()) throw KumipoError(QStringLiteral("シートのないブックは保存できません。"));
  if (book.sheets.size() > 0xFFFF) throw KumipoError(QStringLiteral("シートが多すぎます。"));

  StringTable table;
  // The size of the stream, from above: the globals and each sheet's own
  // records, the cell records, the shared strings with their CONTINUE
  // headers and the index of the string table.
  std::size_t size = 4096;
  for (const Sheet& s : book.sheets) {
    if (s.name.isEmpty() || s.name.size() > 255) {
      throw KumipoError(QStringLiteral("シート名 \"%1\" は保存できません。").arg(s.name));
    }
    size += 1024 + 16 * s.columns.size();
    for (const Sheet::Row& r : s.rows()) {
      for (const Sheet::Entry& e : r.cells) {
        size += cellRecordSize(e.value);
        if (e.value.kind == Value::Kind::Text) {
          checkText(e.value.text);
          table.add(e.value.text);
        }
      }
    }
  }
  std::size_t textBytes = 0;
  for (const QString& t : table.strings) textBytes += 3 + (fitsLatin1(t) ? 1 : 2) * static_cast<std::size_t>(t.size());
  size += textBytes + (textBytes / 8000 + 1) * 5 + 8 * (table.strings.size() / 8 + 2);

  // The stream grows in spare's memory, in room made once.
  Out out;
  out.bytes = std::move(spare);
  out.bytes.truncate(0);
  out.bytes.reserve(static_cast<qsizetype>(size));
  bof(out, kBofGlobals);
  record16(out, kInterfaceHdr, 0x04B0);
  record16(out, kMms, 0);
  record(out, kInterfaceEnd, Body{});
  {
    // The user name, padded with blanks to 112 bytes: marks our files.
    Body b;
    longString(b, writerMark());
    while (b.size() < 112) b.u8(0x20);
    record(out, kWriteAccess, b);
  }
  record16(out, kCodePage, 0x04B0);
  record16(out, kDsf, 0);
  {
    Body b;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) b.u16(static_cast<quint16>(i + 1));
    if (b.size() <= kMaxRecordData) record(out, kTabId, b);
  }
  record16(out, kFnGroupCount, 14);
  record16(out, kWindowProtect, 0);
  record16(out, kProtect, 0);
  record16(out, kPassword, 0);
  record16(out, kProt4Rev, 0);
  record16(out, kProt4RevPass, 0);
  {
    Body b;
    b.u16(0);       // left
    b.u16(0);       // top
    b.u16(0x25BC);  // width
    b.u16(0x1572);  // height
    b.u16(0x0038);  // scroll bars and sheet tabs shown
    b.u16(0);       // active sheet
    b.u16(0);       // first visible tab
    b.u16(1);       // selected sheets
    b.u16(0x0258);  // tab bar width ratio
    record(out, kWindow1, b);
  }
  record16(out, kBackup, 0);
  record16(out, kHideObj, 0);
  record16(out, kDateMode, 0);  // dates count from 1900
  record16(out, kPrecision, 1);
  record16(out, kRefreshAll, 0);
  record16(out, kBookBool, 0);
  for (int i = 0; i < 5; ++i) font(out);  // index 4 does not exist: the fifth record is font 5
  format(out, kFormatDate, QStringLiteral("yyyy/mm/dd"));
  // Style formats 0-14, the default cell format 15, the number styles 16-20.
  xf(out, 0, 0, true, 0x20, 0x00);
  for (int i = 1; i < 15; ++i) xf(out, i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, 0x20, 0xF4);
  xf(out, 0, 0, false, 0x20, 0x00);
  xf(out, 1, 43, true, 0x20, 0xF8);
  xf(out, 1, 41, true, 0x20, 0xF8);
  xf(out, 1, 44, true, 0x20, 0xF8);
  xf(out, 1, 42, true, 0x20, 0xF8);
  xf(out, 1, 9, true, 0x20, 0xF8);
  xf(out, 0, kFormatDate, false, 0x20, 0x04);  // 21: dates
  xf(out, 0, 0, false, 0x28, 0x10);            // 22: text with line breaks, wrapped
  style(out, 0x10, 3);
  style(out, 0x11, 6);
  style(out, 0x12, 4);
  style(out, 0x13, 7);
  style(out, 0x00, 0);
  style(out, 0x14, 5);
  record16(out, kUsesElfs, 0);

  std::vector<qsizetype> sheetPosFields;
  for (const Sheet& s : book.sheets) {
    Body b;
    b.u32(0);  // stream position, patched below
    b.u8(0);   // visible
    b.u8(0);   // worksheet
    shortString(b, s.name);
    sheetPosFields.push_back(out.size() + 4);
    record(out, kBoundSheet, b);
  }
  {
    Body b;
    b.u16(1);
    b.u16(81);
    record(out, kCountry, b);
  }
  writeSst(out, table.strings, table.references);
  record(out, kEof, Body{});

  std::size_t nextText = 0;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    out.patch32(sheetPosFields[i], static_cast<quint32>(out.size()));
    writeSheet(out, book.sheets[i], i == 0, table, nextText);
  }
  if (out.size() > 0x7FFFFFFF) throw KumipoError(QStringLiteral("ブックが大きすぎます。"));
  return out.bytes;
}

}  // namespace kumipo::xls
