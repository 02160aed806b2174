// One row of a workbook stream replaced without writing the stream anew: the
// records that stay are copied as runs of bytes, and only the row, the
// shared string table when it must grow, and the fields that name positions
// or sizes (BOUNDSHEET, DIMENSIONS, the string table's count of references)
// are written. It takes streams laid out as writeWorkbookStream lays them
// out; anything else is left to the full writer.

#include <algorithm>
#include <cstring>

#include "store/xls/biff.h"
#include "store/xls/workbook.h"

namespace kumipo::xls {

namespace {

using namespace biff;

class Bytes {
 public:
  explicit Bytes(const QByteArray& b) : p_(reinterpret_cast<const uchar*>(b.constData())), n_(b.size()) {}
  qsizetype size() const { return n_; }
  quint16 u16(qsizetype at) const { return static_cast<quint16>(p_[at] | (p_[at + 1] << 8)); }
  quint32 u32(qsizetype at) const { return static_cast<quint32>(u16(at)) | (static_cast<quint32>(u16(at + 2)) << 16); }
  double f64(qsizetype at) const {
    double v;
    std::memcpy(&v, p_ + at, 8);
    return v;
  }
  const uchar* at(qsizetype i) const { return p_ + i; }

 private:
  const uchar* p_;
  qsizetype n_;
};

void put32(QByteArray& b, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(QByteArray& b, qsizetype at, quint16 v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// The cell formats the writer gives date cells and wrapped texts.
constexpr quint16 kXfDate = 21;

struct SheetEntry {
  qsizetype offsetField;  // of the BOUNDSHEET record's stream position
  quint32 start;
  QString name;
};

// The texts of a shared string table as the writer writes it: no rich text,
// no phonetic blocks, headers never split.
std::optional<std::vector<QString>> readStrings(const Bytes& in, qsizetype sstAt, qsizetype sstEnd, quint32 count) {
  std::vector<QString> out;
  out.reserve(count);
  qsizetype rec = sstAt;                          // the record being read
  qsizetype pos = sstAt + 12;                     // next byte
  qsizetype end = sstAt + 4 + in.u16(sstAt + 2);  // of the record's body
  auto nextRecord = [&] {
    rec = end;
    if (rec + 4 > sstEnd || in.u16(rec) != kContinue) return false;
    pos = rec + 4;
    end = pos + in.u16(rec + 2);
    return true;
  };
  for (quint32 i = 0; i < count; ++i) {
    if (pos == end && !nextRecord()) return std::nullopt;
    if (pos + 3 > end) return std::nullopt;
    const int length = in.u16(pos);
    quint8 flags = *in.at(pos + 2);
    pos += 3;
    if (flags > 1) return std::nullopt;
    QString s(length, Qt::Uninitialized);
    int done = 0;
    while (done < length) {
      if (pos == end) {
        if (!nextRecord() || pos >= end) return std::nullopt;
        flags = *in.at(pos++);
        if (flags > 1) return std::nullopt;
      }
      const int width = flags ? 2 : 1;
      const int take = static_cast<int>(std::min<qsizetype>(length - done, (end - pos) / width));
      if (take == 0) return std::nullopt;
      for (int k = 0; k < take; ++k) {
        s[done + k] = QChar(static_cast<char16_t>(flags ? in.u16(pos + 2 * k) : *in.at(pos + k)));
      }
      pos += take * width;
      done += take;
    }
    out.push_back(std::move(s));
  }
  if (pos != end || end != sstEnd) return std::nullopt;
  return out;
}

// The key the diary's sort gives a number or date cell of column A.
double sortValue(quint16 id, quint16 xf, const Bytes& in, qsizetype at) {
  const double raw = id == kRk ? decodeRk(in.u32(at + 10)) : in.f64(at + 10);
  return xf == kXfDate ? serialFromExcel(raw, false) : raw;
}

// Hands the rows of the cell records in [begin, end) of a stream this
// program wrote to take, one row object refilled for each.
void visitRows(const QByteArray& stream, qsizetype begin, qsizetype end, const std::vector<QString>& strings,
               const std::function<void(Sheet::Row&)>& take) {
  const Bytes in(stream);
  Sheet::Row row{-1, {}};
  row.cells.reserve(16);
  for (qsizetype at = begin; at < end; at += 4 + in.u16(at + 2)) {
    const quint16 id = in.u16(at);
    const int r = in.u16(at + 4), c = in.u16(at + 6);
    if (r != row.index) {
      if (row.index >= 0) take(row);
      row.index = r;
      row.cells.clear();
    }
    Value v;
    if (id == kRk || id == kNumber) {
      const double raw = id == kRk ? decodeRk(in.u32(at + 10)) : in.f64(at + 10);
      v = in.u16(at + 8) == kXfDate ? Value::date(serialFromExcel(raw, false)) : Value::num(raw);
    } else if (id == kLabelSst) {
      v = Value::str(strings[in.u32(at + 10)]);
    } else {
      const quint8 b = *in.at(at + 10);
      v = *in.at(at + 11) != 0 ? Value::error(b) : Value::boolean(b != 0);
    }
    row.cells.push_back(Sheet::Entry{c, std::move(v)});
  }
  if (row.index >= 0) take(row);
}

}  // namespace

std::optional<QByteArray> fileWithRowReplaced(const QByteArray& stream, const RowReplacement& change,
                                              const std::function<void(Sheet::Row&)>& rows, Sheet::Row* written) {
  const Bytes in(stream);
  const qsizetype n = in.size();
  if (change.row < 0 || change.row >= kMaxRows) return std::nullopt;
  auto recordAt = [&](qsizetype at, quint16& id, quint16& len) {
    if (at + 4 > n) return false;
    id = in.u16(at);
    len = in.u16(at + 2);
    return at + 4 + len <= n;
  };

  // The globals: BOF first, the sheets, the string table and its index, EOF.
  quint16 id = 0, len = 0;
  if (!recordAt(0, id, len) || id != kBof || len < 4 || in.u16(4) != 0x0600 || in.u16(6) != kBofGlobals) {
    return std::nullopt;
  }
  std::vector<SheetEntry> sheets;
  qsizetype sstAt = -1, sstEnd = -1, extEnd = -1, globalsEnd = -1;
  for (qsizetype at = 0; globalsEnd < 0;) {
    if (!recordAt(at, id, len)) return std::nullopt;
    const qsizetype next = at + 4 + len;
    switch (id) {
      case kFilePass:
      case kDateMode:
        if (id == kFilePass || len != 2 || in.u16(at + 4) != 0) return std::nullopt;
        break;
      case kBoundSheet: {
        if (len < 8 || sstAt >= 0) return std::nullopt;
        const int chars = *in.at(at + 10);
        const bool wide = *in.at(at + 11) != 0;
        if (len != 8 + chars * (wide ? 2 : 1)) return std::nullopt;
        QString name(chars, Qt::Uninitialized);
        for (int i = 0; i < chars; ++i) {
          name[i] = QChar(static_cast<char16_t>(wide ? in.u16(at + 12 + 2 * i) : *in.at(at + 12 + i)));
        }
        sheets.push_back({at + 4, in.u32(at + 4), name});
        break;
      }
      case kSst:
        if (sstAt >= 0 || len < 8) return std::nullopt;
        sstAt = at;
        break;
      case kContinue:
        if (sstAt < 0 || sstEnd >= 0) return std::nullopt;
        break;
      case kExtSst:
        if (sstAt < 0 || sstEnd >= 0) return std::nullopt;
        sstEnd = at;
        extEnd = next;
        break;
      case kEof:
        if (extEnd != at) return std::nullopt;
        globalsEnd = next;
        break;
      default:
        if (sstAt >= 0) return std::nullopt;
        break;
    }
    at = next;
  }
  if (sheets.empty()) return std::nullopt;
  const quint32 references = in.u32(sstAt + 4), stringCount = in.u32(sstAt + 8);
  if (stringCount > references) return std::nullopt;

  int target = -1;
  for (std::size_t i = 0; i < sheets.size() && target < 0; ++i) {
    if (sheets[i].name.compare(change.sheetName, Qt::CaseInsensitive) == 0) target = static_cast<int>(i);
  }
  if (target < 0) return std::nullopt;

  // The sheets, one after the other. Of every text cell: the first use of
  // its string (strings are numbered in order of first use, and every one is
  // used). Of the target sheet: its DIMENSIONS, the row's records or where
  // they go, the extent of the other cells, and the order of column A.
  std::vector<qsizetype> firstUse(stringCount, -1);
  quint32 nextString = 0, textCells = 0;
  qsizetype lastTextOutsideRow = -1;
  qsizetype dimensionsAt = -1, rowBegin = -1, rowEnd = -1, window2At = -1;
  std::vector<quint32> oldRowTexts;
  int firstRow = -1, endRow = 0, firstCol = kMaxColumns, endCol = 0;
  // Column A of the rows kept sorted, other than the row: each row present and
  // starting with a number or date, in order; the keys just above and below
  // the row.
  int expectedRow = change.row == 0 ? 1 : 0;
  double previousKey = 0, lowerKey = 0, upperKey = 0;
  bool hasPrevious = false, hasLower = false, hasUpper = false, sorted = true;
  qsizetype streamEnd = globalsEnd;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    qsizetype at = streamEnd;
    if (sheets[s].start != static_cast<quint32>(at)) return std::nullopt;
    if (!recordAt(at, id, len) || id != kBof || len < 4 || in.u16(at + 6) != kBofWorksheet) return std::nullopt;
    const bool isTarget = static_cast<int>(s) == target;
    bool inCells = false, ended = false;
    int lastRow = -1, lastCol = -1;
    while (!ended) {
      if (!recordAt(at, id, len)) return std::nullopt;
      const qsizetype next = at + 4 + len;
      switch (id) {
        case kDimensions:
          if (inCells || len != 14) return std::nullopt;
          inCells = true;
          if (isTarget) dimensionsAt = at;
          break;
        case kRk:
        case kNumber:
        case kLabelSst:
        case kBoolErr: {
          if (!inCells || len != (id == kNumber ? 14 : (id == kBoolErr ? 8 : 10))) return std::nullopt;
          const int row = in.u16(at + 4), col = in.u16(at + 6);
          if (row < lastRow || (row == lastRow && col <= lastCol) || col >= kMaxColumns) return std::nullopt;
          if (isTarget && row != lastRow && row != change.row && row < change.sortedRows && sorted) {
            const double key = (id == kRk || id == kNumber) ? sortValue(id, in.u16(at + 8), in, at) : 0;
            if (row != expectedRow || col != 0 || (id != kRk && id != kNumber) || (hasPrevious && key < previousKey)) {
              sorted = false;
            }
            expectedRow = row + 1 == change.row ? row + 2 : row + 1;
            previousKey = key;
            hasPrevious = true;
            if (row < change.row) {
              lowerKey = key;
              hasLower = true;
            } else if (!hasUpper) {
              upperKey = key;
              hasUpper = true;
            }
          }
          lastRow = row;
          lastCol = col;
          const bool inRow = isTarget && row == change.row;
          if (isTarget && row >= change.row && rowBegin < 0) rowBegin = at;
          if (inRow) rowEnd = next;
          if (inRow && col >= change.replacedColumns) return std::nullopt;
          if (id == kLabelSst) {
            const quint32 i = in.u32(at + 10);
            if (i >= stringCount) return std::nullopt;
            if (firstUse[i] < 0) {
              if (i != nextString++) return std::nullopt;
              firstUse[i] = at;
            }
            ++textCells;
            if (inRow) {
              oldRowTexts.push_back(i);
            } else {
              lastTextOutsideRow = at;
            }
          }
          if (isTarget && !inRow) {
            if (firstRow < 0) firstRow = row;
            endRow = row + 1;
            firstCol = std::min(firstCol, col);
            endCol = std::max(endCol, col + 1);
          }
          break;
        }
        case kWindow2:
          if (!inCells) return std::nullopt;
          inCells = false;
          if (isTarget && rowBegin < 0) rowBegin = at;
          if (isTarget) window2At = at;
          break;
        case kEof:
          ended = true;
          break;
        default:
          if (inCells) return std::nullopt;
          break;
      }
      at = next;
    }
    if (isTarget && (dimensionsAt < 0 || rowBegin < 0)) return std::nullopt;
    streamEnd = at;
  }
  if (nextString != stringCount || textCells != references) return std::nullopt;
  // A small stream lies in the file padded with zeros.
  for (qsizetype i = streamEnd; i < n; ++i) {
    if (*in.at(i) != 0) return std::nullopt;
  }
  if (rowEnd < 0) rowEnd = rowBegin;

  // The row stays where it is in the sort: every other sorted row present,
  // starting with a number or date, in order, and the row between its
  // neighbours. Fewer than two rows are not sorted at all.
  if (change.sortedRows >= 2) {
    if (change.row >= change.sortedRows || !sorted || expectedRow < change.row) return std::nullopt;
    if (change.cells.empty() || change.cells.front().col != 0) return std::nullopt;
    const Value& a = change.cells.front().value;
    if (a.kind != Value::Kind::Number && a.kind != Value::Kind::Date) return std::nullopt;
    if ((hasLower && a.number < lowerKey) || (hasUpper && upperKey < a.number)) return std::nullopt;
  }

  // The strings of the new row. Strings are numbered in order of first use:
  // those first used above the row keep their numbers, and the table stays
  // as it is when the strings first used in the row are the same, in the same
  // order, as before. Otherwise, when no text cell follows the row, the
  // table ends with the row's new strings; any other change moves strings
  // of other cells.
  std::vector<const Value*> texts;
  for (const Sheet::Entry& e : change.cells) {
    if (e.col < 0 || e.col >= kMaxColumns || e.value.isEmpty()) return std::nullopt;
    if (e.value.kind == Value::Kind::Text) {
      if (e.value.text.size() > kMaxTextLength) return std::nullopt;
      texts.push_back(&e.value);
    }
  }
  quint32 kept = 0;  // strings first used above the row
  while (kept < stringCount && firstUse[kept] < rowBegin) ++kept;
  quint32 firstInRow = 0;
  for (const quint32 i : oldRowTexts) firstInRow = std::max(firstInRow, i + 1 > kept ? i + 1 - kept : 0);
  std::optional<std::vector<QString>> strings;
  std::vector<QString> newcomers;
  std::vector<quint32> rowIndexes;
  if (!texts.empty() || firstInRow > 0 || rows) {
    strings = readStrings(in, sstAt, sstEnd, stringCount);
    if (!strings) return std::nullopt;
    for (const Value* t : texts) {
      quint32 found = 0;
      while (found < kept && (*strings)[found] != t->text) ++found;
      if (found == kept) {
        const auto it = std::find(newcomers.begin(), newcomers.end(), t->text);
        found = kept + static_cast<quint32>(it - newcomers.begin());
        if (it == newcomers.end()) newcomers.push_back(t->text);
      }
      rowIndexes.push_back(found);
    }
  }
  bool tableStays = newcomers.size() == firstInRow;
  for (std::size_t i = 0; i < newcomers.size() && tableStays; ++i) tableStays = newcomers[i] == (*strings)[kept + i];
  if (!tableStays && lastTextOutsideRow > rowBegin) return std::nullopt;
  const quint32 newReferences =
      references - static_cast<quint32>(oldRowTexts.size()) + static_cast<quint32>(texts.size());

  // The new stream: the globals up to the table, the table, the sheets with
  // the row in place.
  QByteArray out = containerStart(streamEnd + 64 + 16 * static_cast<qsizetype>(change.cells.size()) + 4096);
  const qsizetype base = out.size();
  out.append(stream.constData(), sstAt);
  if (tableStays) {
    out.append(stream.constData() + sstAt, extEnd - sstAt);
    put32(out, base + sstAt + 4, newReferences);
  } else {
    strings->resize(kept);
    strings->insert(strings->end(), newcomers.begin(), newcomers.end());
    appendSst(out, base, *strings, newReferences);
  }
  const qsizetype shift = out.size() - base - extEnd;
  out.append(stream.constData() + extEnd, rowBegin - extEnd);
  std::size_t nextText = 0;
  const qsizetype rowOut = out.size();
  for (const Sheet::Entry& e : change.cells) {
    appendCell(out, change.row, e.col, e.value, e.value.kind == Value::Kind::Text ? rowIndexes[nextText++] : 0);
  }
  const qsizetype rowOutEnd = out.size();
  const qsizetype rowShift = out.size() - base - (rowEnd + shift);
  out.append(stream.constData() + rowEnd, streamEnd - rowEnd);
  if (out.size() - base > 0x7FFFFFFF) return std::nullopt;

  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const qsizetype moved = shift + (static_cast<int>(s) > target ? rowShift : 0);
    put32(out, base + sheets[s].offsetField, static_cast<quint32>(sheets[s].start + moved));
  }
  for (const Sheet::Entry& e : change.cells) {
    if (firstRow < 0 || change.row < firstRow) firstRow = change.row;
    endRow = std::max(endRow, change.row + 1);
    firstCol = std::min(firstCol, e.col);
    endCol = std::max(endCol, e.col + 1);
  }
  if (firstRow < 0) firstRow = endRow = firstCol = endCol = 0;
  const qsizetype dims = base + dimensionsAt + shift + 4;
  put32(out, dims, static_cast<quint32>(firstRow));
  put32(out, dims + 4, static_cast<quint32>(endRow));
  put16(out, dims + 8, static_cast<quint16>(firstCol));
  put16(out, dims + 10, static_cast<quint16>(endCol));
  if (rows) visitRows(out, dims + 14, base + window2At + shift + rowShift, *strings, rows);
  if (written) {
    *written = Sheet::Row{change.row, {}};
    // Without texts in the row the string table was not needed.
    const std::vector<QString> none;
    visitRows(out, rowOut, rowOutEnd, strings ? *strings : none, [written](Sheet::Row& r) { *written = r; });
  }
  finishContainer(out);
  return out;
}

}  // namespace kumipo::xls
