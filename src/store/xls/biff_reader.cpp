// Reading the BIFF8 (and BIFF5) records of a workbook stream, in one pass.
// Every read is bounds-checked; time and memory stay proportional to the
// stream's size whatever the records claim.

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/errors.h"
#include "core/text_codec.h"
#include "store/xls/biff.h"
#include "store/xls/workbook.h"

namespace kumipo::xls {

namespace {

using namespace biff;

[[noreturn]] void corrupt() { throw KumipoError(QStringLiteral("ブックのデータが壊れています。")); }

// A bounds-checked view of one record body.
struct Span {
  const uchar* p = nullptr;
  quint32 n = 0;

  quint8 u8(quint32 o) const {
    if (o >= n) corrupt();
    return p[o];
  }
  quint16 u16(quint32 o) const {
    if (o > n || n - o < 2) corrupt();
    return static_cast<quint16>(p[o] | (p[o + 1] << 8));
  }
  quint32 u32(quint32 o) const {
    if (o > n || n - o < 4) corrupt();
    return static_cast<quint32>(p[o]) | (static_cast<quint32>(p[o + 1]) << 8) | (static_cast<quint32>(p[o + 2]) << 16) |
           (static_cast<quint32>(p[o + 3]) << 24);
  }
  double f64(quint32 o) const {
    if (o > n || n - o < 8) corrupt();
    double v;
    std::memcpy(&v, p + o, 8);  // little-endian hosts only, like the rest of the format code
    return v;
  }
  Span from(quint32 o) const {
    if (o > n) corrupt();
    return Span{p + o, n - o};
  }
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the xls code reads doubles in host order");

struct Record {
  quint16 id = 0;
  Span data;
};

class RecordStream {
 public:
  explicit RecordStream(const QByteArray& bytes, const StreamPassed* passed = nullptr)
      : base_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()), passed_(passed) {}

  // Where no record read so far is in use any more: tells the owner of the
  // bytes, every kPassedStep bytes, that those before here are done with.
  void passing() {
    if (passed_ && *passed_ && pos_ >= nextPassed_) {
      (*passed_)(pos_);
      nextPassed_ = pos_ + kPassedStep;
    }
  }

  bool atEnd() const { return size_ - pos_ < 4; }
  qsizetype position() const { return pos_; }
  void seek(qsizetype pos) {
    if (pos < 0 || pos > size_) corrupt();
    pos_ = pos;
  }
  Record next() {
    if (atEnd()) corrupt();
    Record r;
    r.id = static_cast<quint16>(base_[pos_] | (base_[pos_ + 1] << 8));
    const quint32 len = static_cast<quint32>(base_[pos_ + 2] | (base_[pos_ + 3] << 8));
    if (size_ - pos_ - 4 < static_cast<qsizetype>(len)) corrupt();
    r.data = Span{base_ + pos_ + 4, len};
    pos_ += 4 + len;
    return r;
  }
  std::optional<quint16> peekId() const {
    if (atEnd()) return std::nullopt;
    return static_cast<quint16>(base_[pos_] | (base_[pos_ + 1] << 8));
  }
  // The bodies of the CONTINUE records that follow.
  void takeContinues(std::vector<Span>& into) {
    while (peekId() == kContinue) into.push_back(next().data);
  }

 private:
  static constexpr qsizetype kPassedStep = 256 * 1024;
  const uchar* base_;
  qsizetype size_;
  qsizetype pos_ = 0;
  const StreamPassed* passed_;
  qsizetype nextPassed_ = kPassedStep;
};

// Decodes 8-bit text of BIFF5 files by their code page.
class CodepageDecoder {
 public:
  CodepageDecoder() = default;
  ~CodepageDecoder() { close(); }
  CodepageDecoder(const CodepageDecoder&) = delete;
  CodepageDecoder& operator=(const CodepageDecoder&) = delete;

  void setCodepage(int cp) {
    close();
    QByteArray name;
    switch (cp) {
      case 367:
        name = "ASCII";
        break;
      case 10000:
      case 32768:
        name = "MACINTOSH";
        break;
      case 32769:
      case 1200:
        name = "CP1252";
        break;
      default:
        name = "CP" + QByteArray::number(cp);
        break;
    }
    codec_ = std::make_unique<TextCodec>("UTF-8", name.constData());
  }

  QString decode(const uchar* p, quint32 n) {
    if (n == 0) return {};
    const char* bytes = reinterpret_cast<const char*>(p);
    if (!codec_ || !codec_->isOpen()) return QString::fromLatin1(bytes, n);
    return codec_->decodeReplacing(QByteArrayView(bytes, n));
  }

 private:
  void close() { codec_.reset(); }
  std::unique_ptr<TextCodec> codec_;
};

// A record body followed by the bodies of its CONTINUE records, read as one
// sequence. Character data that reaches a CONTINUE boundary goes on after a
// fresh option byte (compressed or not) at the start of the next body.
class Segments {
 public:
  explicit Segments(Span first) { segs_.push_back(first); }
  std::vector<Span>& list() { return segs_; }

  bool atEnd() {
    normalize();
    return seg_ >= segs_.size();
  }
  quint8 u8() {
    normalize();
    if (seg_ >= segs_.size()) corrupt();
    return segs_[seg_].p[off_++];
  }
  quint16 u16() {
    const quint16 lo = u8();
    return static_cast<quint16>(lo | (u8() << 8));
  }
  quint32 u32() {
    const quint32 lo = u16();
    return lo | (static_cast<quint32>(u16()) << 16);
  }
  void skip(quint64 count) {
    while (count > 0) {
      normalize();
      if (seg_ >= segs_.size()) corrupt();
      const quint64 take = std::min<quint64>(count, segs_[seg_].n - off_);
      off_ += static_cast<quint32>(take);
      count -= take;
    }
  }
  // cch characters, 8-bit (Latin-1) or UTF-16LE as high says.
  QString chars(int cch, bool high) {
    QString out(cch, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    int i = 0;
    while (i < cch) {
      if (seg_ >= segs_.size()) corrupt();
      if (off_ >= segs_[seg_].n) {
        ++seg_;
        off_ = 0;
        if (seg_ >= segs_.size() || segs_[seg_].n == 0) corrupt();
        high = (segs_[seg_].p[0] & 0x01) != 0;
        off_ = 1;
        continue;
      }
      const Span& s = segs_[seg_];
      const quint32 width = high ? 2 : 1;
      const quint32 avail = (s.n - off_) / width;
      if (avail == 0) corrupt();
      const int take = static_cast<int>(std::min<quint32>(avail, static_cast<quint32>(cch - i)));
      const uchar* src = s.p + off_;
      if (high) {
        for (int k = 0; k < take; ++k) dst[i + k] = static_cast<char16_t>(src[2 * k] | (src[2 * k + 1] << 8));
      } else {
        for (int k = 0; k < take; ++k) dst[i + k] = src[k];
      }
      off_ += static_cast<quint32>(take) * width;
      i += take;
    }
    return out;
  }
  // Raw bytes within the current body (BIFF5 text).
  Span bytes(quint32 count) {
    normalize();
    if (seg_ >= segs_.size()) {
      if (count == 0) return {};
      corrupt();
    }
    const Span& s = segs_[seg_];
    if (s.n - off_ < count) corrupt();
    Span out{s.p + off_, count};
    off_ += count;
    return out;
  }

 private:
  void normalize() {
    while (seg_ < segs_.size() && off_ >= segs_[seg_].n) {
      ++seg_;
      off_ = 0;
    }
  }
  std::vector<Span> segs_;
  std::size_t seg_ = 0;
  quint32 off_ = 0;
};

// A BIFF8 unicode string: character count (8 or 16 bits), option byte,
// optional rich-text and extension sizes, characters, then those extras.
QString readUnicodeString(Segments& in, bool wideCount) {
  const int cch = wideCount ? in.u16() : in.u8();
  const quint8 flags = in.u8();
  const bool high = flags & 0x01;
  const bool ext = flags & 0x04;
  const bool rich = flags & 0x08;
  quint32 runs = 0, extSize = 0;
  if (rich) runs = in.u16();
  if (ext) extSize = in.u32();
  QString s = in.chars(cch, high);
  if (rich) in.skip(static_cast<quint64>(runs) * 4);
  if (ext) in.skip(extSize);
  return s;
}

struct BoundSheet {
  quint32 pos = 0;
  QString name;
  bool worksheet = true;
};

struct Globals {
  int biff = 8;
  bool date1904 = false;
  CodepageDecoder decoder;
  std::vector<QString> sst;
  std::vector<quint16> xfFormat;
  std::unordered_map<int, bool> formatIsDate;
  std::vector<BoundSheet> sheets;
  bool writtenByUs = false;
  bool readStrings = true;  // false: the shared strings are passed over, sst stays empty

  std::vector<char> xfIsDate;  // per cell format, settled once the globals are read

  void settleDateFormats() {
    xfIsDate.resize(xfFormat.size());
    for (std::size_t xf = 0; xf < xfFormat.size(); ++xf) {
      const int f = xfFormat[xf];
      const auto it = formatIsDate.find(f);
      xfIsDate[xf] = it != formatIsDate.end() ? it->second : isBuiltinDateFormat(f);
    }
  }
  bool isDateXf(quint16 xf) const { return xf < xfIsDate.size() && xfIsDate[xf]; }
  // 8-bit text of BIFF5 records.
  QString byteString(Segments& in, bool wideCount) {
    const quint32 cch = wideCount ? in.u16() : in.u8();
    const Span s = in.bytes(cch);
    return decoder.decode(s.p, s.n);
  }
  QString string(Segments& in, bool wideCount) {
    return biff == 8 ? readUnicodeString(in, wideCount) : byteString(in, wideCount);
  }
};

void readSst(Globals& g, Segments& in) {
  in.u32();  // total references
  const quint32 unique = in.u32();
  // Each string takes at least three bytes: room for no more than the record holds.
  std::size_t bytes = 0;
  for (const Span& s : in.list()) bytes += s.n;
  g.sst.reserve(std::min<std::size_t>(unique, bytes / 3));
  while (g.sst.size() < unique && !in.atEnd()) g.sst.push_back(readUnicodeString(in, true));
}

void readGlobals(RecordStream& st, Globals& g) {
  for (;;) {
    if (st.atEnd()) corrupt();
    const Record r = st.next();
    switch (r.id) {
      case kEof:
        return;
      case kFilePass:
        throw KumipoError(QStringLiteral("パスワードで保護されたブックは読み込めません。"));
      case kCodePage:
        if (g.biff < 8) g.decoder.setCodepage(r.data.u16(0));
        break;
      case kDateMode:
        g.date1904 = r.data.u16(0) != 0;
        break;
      case kFormat: {
        const int ifmt = r.data.u16(0);
        Segments in(r.data.from(2));
        const QString code = g.string(in, g.biff == 8);
        g.formatIsDate[ifmt] = isDateFormatCode(code);
        break;
      }
      case kXf:
        g.xfFormat.push_back(r.data.u16(2));
        break;
      case kBoundSheet: {
        BoundSheet b;
        b.pos = r.data.u32(0);
        if (g.biff == 8) {
          b.worksheet = r.data.u8(5) == 0;
          Segments in(r.data.from(6));
          b.name = readUnicodeString(in, false);
        } else {
          b.worksheet = r.data.u8(5) == 0;
          Segments in(r.data.from(6));
          b.name = g.byteString(in, false);
        }
        g.sheets.push_back(std::move(b));
        break;
      }
      case kWriteAccess: {
        if (r.data.n < 3) break;
        Segments in(r.data);
        QString user;
        try {
          user = g.biff == 8 ? readUnicodeString(in, true) : g.byteString(in, false);
        } catch (const KumipoError&) {
          break;  // an odd user name does not make the workbook unreadable
        }
        g.writtenByUs = user.trimmed() == writerMark();
        break;
      }
      case kSst: {
        if (g.biff < 8) break;
        Segments in(r.data);
        st.takeContinues(in.list());
        if (g.readStrings) readSst(g, in);
        break;
      }
      default:
        break;
    }
  }
}

// Collects a sheet's cells. Cells arriving in (row, col) order go straight
// into rows; others are set aside and merged at the end (the later of two
// writes to one cell wins).
class SheetBuilder {
 public:
  explicit SheetBuilder(RowSink* sink = nullptr) : sink_(sink) {}

  void add(quint32 row, quint32 col, Value v) {
    if (row >= static_cast<quint32>(kMaxRows) || col >= static_cast<quint32>(kMaxColumns)) return;
    const int r = static_cast<int>(row), c = static_cast<int>(col);
    if (late_.empty() && (r > row_ || (r == row_ && c > current_.back().col))) {
      if (r != row_) {
        closeRow();
        row_ = r;
      }
      current_.push_back(Sheet::Entry{c, std::move(v)});
      return;
    }
    if (sink_) sink_->broken = true;
    late_.push_back(Flat{r, c, std::move(v)});
  }

  // Room for the rows the sheet says it holds (never more than a sheet has).
  void expectRows(quint32 count) {
    const quint32 rows = std::min<quint32>(count, static_cast<quint32>(kMaxRows));
    if (sink_) {
      if (sink_->expectRows && row_ < 0) sink_->expectRows(rows);
      return;
    }
    if (rows_.empty()) rows_.reserve(rows);
  }

  std::vector<Sheet::Row> finish() {
    closeRow();
    if (late_.empty()) return std::move(rows_);
    std::vector<Flat> all;
    for (auto& row : rows_)
      for (auto& e : row.cells) all.push_back(Flat{row.index, e.col, std::move(e.value)});
    rows_.clear();
    for (auto& f : late_) all.push_back(std::move(f));
    late_.clear();
    std::stable_sort(all.begin(), all.end(),
                     [](const Flat& a, const Flat& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    std::vector<Sheet::Row> rows;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i + 1 < all.size() && all[i + 1].row == all[i].row && all[i + 1].col == all[i].col) continue;
      if (all[i].value.isEmpty()) continue;
      if (rows.empty() || rows.back().index != all[i].row) rows.push_back(Sheet::Row{all[i].row, {}});
      rows.back().cells.push_back(Sheet::Entry{all[i].col, std::move(all[i].value)});
    }
    return rows;
  }

 private:
  struct Flat {
    int row, col;
    Value value;
  };
  // The cells of the row being read go into a row of their exact number
  // once it is complete: the sheet holds no unused room.
  void closeRow() {
    if (current_.empty()) return;
    Sheet::Row row{row_, std::vector<Sheet::Entry>(std::make_move_iterator(current_.begin()),
                                                   std::make_move_iterator(current_.end()))};
    current_.clear();
    if (sink_ && !sink_->broken) {
      sink_->take(row);
      return;
    }
    rows_.push_back(std::move(row));
  }
  RowSink* sink_;
  std::vector<Sheet::Row> rows_;
  int row_ = -1;  // the row of current_
  std::vector<Sheet::Entry> current_;
  std::vector<Flat> late_;
};

Value numberCell(const Globals& g, quint16 xf, double v) {
  if (g.isDateXf(xf)) return Value::date(serialFromExcel(v, g.date1904));
  return Value::num(v);
}

// Reads one worksheet substream starting at the stream's position.
Sheet readSheet(RecordStream& st, Globals& g, const QString& name, RowSink* sink) {
  const Record bof = st.next();
  if (bof.id != kBof) corrupt();
  Sheet sheet;
  sheet.name = name;
  SheetBuilder cells(sink);
  int nested = 0;
  // A formula whose text result follows in a STRING record.
  bool pending = false;
  quint16 pendingRow = 0, pendingCol = 0;
  for (;;) {
    st.passing();
    if (st.atEnd()) break;  // a missing EOF ends the sheet
    const Record r = st.next();
    const Span& d = r.data;
    if (nested > 0) {
      if (r.id == kBof) ++nested;
      if (r.id == kEof) --nested;
      continue;
    }
    if (r.id != kString && r.id != kContinue && r.id != kFormula) {
      // Any other cell record between a formula and its text drops the text.
      switch (r.id) {
        case kNumber:
        case kRk:
        case kMulRk:
        case kLabel:
        case kRString:
        case kLabelSst:
        case kBoolErr:
        case kBlank:
        case kMulBlank:
          pending = false;
          break;
        default:
          break;
      }
    }
    switch (r.id) {
      case kBof:
        nested = 1;  // an embedded chart: skipped
        break;
      case kEof:
        sheet.setRows(cells.finish());
        return sheet;
      case kNumber:
        cells.add(d.u16(0), d.u16(2), numberCell(g, d.u16(4), d.f64(6)));
        break;
      case kRk:
        cells.add(d.u16(0), d.u16(2), numberCell(g, d.u16(4), decodeRk(d.u32(6))));
        break;
      case kMulRk: {
        const quint32 row = d.u16(0);
        const quint32 first = d.u16(2);
        if (d.n < 6) corrupt();
        const quint32 count = (d.n - 6) / 6;
        for (quint32 k = 0; k < count; ++k) {
          const quint32 o = 4 + 6 * k;
          cells.add(row, first + k, numberCell(g, d.u16(o), decodeRk(d.u32(o + 2))));
        }
        break;
      }
      case kLabel:
      case kRString: {
        Segments in(d.from(6));
        if (r.id == kLabel && g.biff == 8) st.takeContinues(in.list());
        cells.add(d.u16(0), d.u16(2), Value::str(g.string(in, true)));
        break;
      }
      case kLabelSst: {
        const quint32 index = d.u32(6);
        if (index >= g.sst.size()) corrupt();
        cells.add(d.u16(0), d.u16(2), Value::str(g.sst[index]));
        break;
      }
      case kBoolErr: {
        const quint8 v = d.u8(6);
        const bool isError = d.u8(7) != 0;
        cells.add(d.u16(0), d.u16(2), isError ? Value::error(v) : Value::boolean(v != 0));
        break;
      }
      case kFormula: {
        pending = false;
        const quint16 row = d.u16(0), col = d.u16(2), xf = d.u16(4);
        if (d.u16(12) == 0xFFFF) {
          switch (d.u8(6)) {
            case 0:
              pending = true;
              pendingRow = row;
              pendingCol = col;
              break;
            case 1:
              cells.add(row, col, Value::boolean(d.u8(8) != 0));
              break;
            case 2:
              cells.add(row, col, Value::error(d.u8(8)));
              break;
            default:  // 3: an empty text
              break;
          }
        } else {
          cells.add(row, col, numberCell(g, xf, d.f64(6)));
        }
        break;
      }
      case kString: {
        if (!pending) break;
        Segments in(d);
        if (g.biff == 8) st.takeContinues(in.list());
        cells.add(pendingRow, pendingCol, Value::str(g.string(in, true)));
        pending = false;
        break;
      }
      case kDimensions:
        if (g.biff == 8 && d.n >= 8) {
          const quint32 first = d.u32(0), end = d.u32(4);
          if (end > first) cells.expectRows(end - first);
        }
        break;
      case kColInfo: {
        const int first = d.u16(0), last = d.u16(2), width = d.u16(4);
        if (first <= last && first < kMaxColumns && sheet.columns.size() < static_cast<std::size_t>(kMaxColumns))
          sheet.columns.push_back({first, std::min(last, kMaxColumns - 1), width});
        break;
      }
      default:
        break;
    }
  }
  sheet.setRows(cells.finish());
  return sheet;
}

// Opens the globals of a BIFF8 stream; nothing for any other stream.
bool readBiff8Globals(RecordStream& st, Globals& g) {
  if (st.atEnd()) return false;
  const Record bof = st.next();
  if (bof.id != kBof || bof.data.n < 4 || bof.data.u16(0) != 0x0600 || bof.data.u16(2) != kBofGlobals) return false;
  readGlobals(st, g);
  g.settleDateFormats();
  return true;
}

// The column A run of a sheet substream, read from the record headers and
// the cells of column A alone; nothing when the sheet holds anything the
// full read would have to settle (cells out of order, formulas, text or
// other values in column A, embedded substreams).
std::optional<ColumnARun> scanColumnA(RecordStream& st, const Globals& g) {
  const Record bof = st.next();
  if (bof.id != kBof) return std::nullopt;
  ColumnARun run;
  bool stopped = false;
  int lastRow = -1, lastCol = -1;
  // A cell at (row, col); v is its number when it is one, for column A.
  auto cell = [&](quint32 row, quint32 col, const std::optional<double>& v) {
    if (row >= static_cast<quint32>(kMaxRows) || col >= static_cast<quint32>(kMaxColumns)) return false;
    const int r = static_cast<int>(row), c = static_cast<int>(col);
    if (r < lastRow || (r == lastRow && c <= lastCol)) return false;  // the full read merges these
    const bool firstOfRow = r != lastRow;
    lastRow = r;
    lastCol = c;
    if (!firstOfRow || stopped) return true;
    if (r != run.rows || c != 0) {
      stopped = true;
      return true;
    }
    if (!v) return false;
    ++run.rows;
    run.newest = std::max(run.newest, std::floor(*v));
    return true;
  };
  for (;;) {
    if (st.atEnd()) return std::nullopt;
    const Record r = st.next();
    const Span& d = r.data;
    bool ok = true;
    switch (r.id) {
      case kEof:
        return run;
      case kBof:
      case kFormula:
      case kString:
        return std::nullopt;
      case kNumber: {
        const quint16 col = d.u16(2);
        ok = cell(d.u16(0), col, col == 0 ? std::optional(numberCell(g, d.u16(4), d.f64(6)).number) : std::nullopt);
        break;
      }
      case kRk: {
        const quint16 col = d.u16(2);
        ok = cell(d.u16(0), col,
                  col == 0 ? std::optional(numberCell(g, d.u16(4), decodeRk(d.u32(6))).number) : std::nullopt);
        break;
      }
      case kMulRk: {
        if (d.n < 6) return std::nullopt;
        const quint32 row = d.u16(0), first = d.u16(2), count = (d.n - 6) / 6;
        for (quint32 k = 0; k < count && ok; ++k) {
          std::optional<double> v;
          if (first + k == 0) v = numberCell(g, d.u16(4), decodeRk(d.u32(6))).number;
          ok = cell(row, first + k, v);
        }
        break;
      }
      case kLabel:
      case kRString:
      case kLabelSst:
      case kBoolErr:
        ok = cell(d.u16(0), d.u16(2), std::nullopt);
        break;
      default:
        break;
    }
    if (!ok) return std::nullopt;
  }
}

}  // namespace

std::optional<ColumnARun> readColumnARunOfStream(const QByteArray& stream, const QString& sheetName) {
  try {
    RecordStream st(stream);
    Globals g;
    g.readStrings = false;
    if (!readBiff8Globals(st, g)) return std::nullopt;
    const BoundSheet* sheet = nullptr;
    for (const BoundSheet& b : g.sheets) {
      if (b.worksheet && b.name.compare(sheetName, Qt::CaseInsensitive) == 0) {
        if (sheet) return std::nullopt;  // two of that name: the full read settles which
        sheet = &b;
      }
    }
    if (!sheet || static_cast<qsizetype>(sheet->pos) < st.position()) return std::nullopt;
    st.seek(sheet->pos);
    return scanColumnA(st, g);
  } catch (const KumipoError&) {
    return std::nullopt;
  }
}

Workbook readWorkbookStream(const QByteArray& stream) { return readWorkbookStreamWithSink(stream, nullptr); }

Workbook readWorkbookStreamWithSink(const QByteArray& stream, RowSink* sink, const StreamPassed& passed) {
  RecordStream st(stream, &passed);
  if (st.atEnd()) throw KumipoError(QStringLiteral("ブックのデータがありません。"));
  const Record bof = st.next();
  if (bof.id == 0x0009 || bof.id == 0x0209 || bof.id == 0x0409) {
    throw KumipoError(QStringLiteral("古い形式のブックは読み込めません。Excel 97-2003 形式で保存し直してください。"));
  }
  if (bof.id != kBof) throw KumipoError(QStringLiteral("xls 形式のブックではありません。"));
  Globals g;
  const quint16 version = bof.data.u16(0);
  if (version == 0x0600) {
    g.biff = 8;
  } else if (version == 0x0500) {
    g.biff = 5;
    g.decoder.setCodepage(1252);
  } else {
    throw KumipoError(QStringLiteral("この版のブックは読み込めません。Excel 97-2003 形式で保存し直してください。"));
  }
  if (bof.data.u16(2) != kBofGlobals) throw KumipoError(QStringLiteral("xls 形式のブックではありません。"));
  readGlobals(st, g);
  g.settleDateFormats();

  // Substreams are read in stream order and may not overlap, so each byte is
  // read once however the sheet records point.
  std::vector<std::size_t> order(g.sheets.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return g.sheets[a].pos < g.sheets[b].pos; });
  std::vector<std::optional<Sheet>> read(g.sheets.size());
  qsizetype minPos = st.position();
  std::size_t sinkSheet = g.sheets.size();
  for (std::size_t i = 0; sink && i < g.sheets.size(); ++i) {
    if (g.sheets[i].worksheet && g.sheets[i].name.compare(sink->sheetName, Qt::CaseInsensitive) == 0) {
      sinkSheet = i;
      break;
    }
  }
  for (const std::size_t i : order) {
    const BoundSheet& b = g.sheets[i];
    if (!b.worksheet) continue;
    if (static_cast<qsizetype>(b.pos) < minPos) corrupt();
    st.seek(b.pos);
    // Only the first sheet of the sink's name (the one Workbook::sheet finds)
    // goes to the sink.
    read[i] = readSheet(st, g, b.name, i == sinkSheet ? sink : nullptr);
    minPos = st.position();
  }

  Workbook book;
  book.writtenByUs = g.writtenByUs;
  for (auto& s : read) {
    if (s) book.sheets.push_back(std::move(*s));
  }
  return book;
}

}  // namespace kumipo::xls
