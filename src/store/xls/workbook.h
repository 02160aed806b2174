#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "core/content_checksum.h"

// Excel 97-2003 workbooks (.xls): an OLE2 compound file holding a BIFF8
// "Workbook" stream (BIFF5 "Book" streams are read as well). Cell values only:
// formatting, formulas (their cached results are kept), charts and other
// objects are not carried over.
namespace kumipo::xls {

// The largest sheet a BIFF8 file can hold.
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
// The longest text a cell holds.
inline constexpr int kMaxTextLength = 32767;

struct Value {
  enum class Kind : std::uint8_t { Empty, Number, Date, Text, Bool, Error };
  Kind kind = Kind::Empty;
  // Number: the value. Date: days since 1899-12-30 (the fraction is the time
  // of day), whatever date system the file uses. Bool: 0 or 1. Error: the
  // cell's error code (0x07 #DIV/0!, 0x2A #N/A, ...).
  double number = 0.0;
  QString text;  // Text only

  static Value empty() { return {}; }
  static Value num(double v) { return {Kind::Number, v, {}}; }
  static Value date(double serial) { return {Kind::Date, serial, {}}; }
  static Value str(const QString& t) { return {Kind::Text, 0.0, t}; }
  static Value boolean(bool b) { return {Kind::Bool, b ? 1.0 : 0.0, {}}; }
  static Value error(int code) { return {Kind::Error, static_cast<double>(code), {}}; }

  bool isEmpty() const { return kind == Kind::Empty; }
  // "#DIV/0!" and its kin for an error value, "TRUE"/"FALSE" for a boolean.
  QString errorText() const;
  bool operator==(const Value& o) const = default;
};

// One sheet, stored sparsely: only rows and cells that hold a value. Row and
// column numbers count from 0 (row 0 is the sheet's row 1, column 0 is A).
class Sheet {
 public:
  struct Entry {
    int col;
    Value value;
    bool operator==(const Entry& o) const = default;
  };
  struct Row {
    int index;
    std::vector<Entry> cells;  // ascending col, no Empty values
    bool operator==(const Row& o) const = default;
  };

  // Column widths (COLINFO): columns first..last are width/256 characters wide.
  struct ColumnInfo {
    int first, last, width;
    bool operator==(const ColumnInfo& o) const = default;
  };

  QString name;
  std::vector<ColumnInfo> columns;

  const Value& cell(int row, int col) const;
  // Stores v (an Empty value removes the cell). Rows and columns outside the
  // sheet's bounds are ignored.
  void setCell(int row, int col, Value v);
  // The rows that hold cells, ascending.
  const std::vector<Row>& rows() const { return rows_; }
  // Replaces the rows; they must be ascending with ascending cells.
  void setRows(std::vector<Row> rows) { rows_ = std::move(rows); }
  // Moves the rows out, leaving the sheet without cells.
  std::vector<Row> takeRows() {
    std::vector<Row> out = std::move(rows_);
    rows_.clear();
    return out;
  }
  // One past the last row that holds a cell (0 for an empty sheet).
  int rowEnd() const { return rows_.empty() ? 0 : rows_.back().index + 1; }
  std::size_t cellCount() const;

  bool operator==(const Sheet& o) const = default;

 private:
  const Row* findRow(int row) const;
  std::vector<Row> rows_;
};

struct Workbook {
  std::vector<Sheet> sheets;
  // True when this program wrote the file (it marks its files).
  bool writtenByUs = false;

  Sheet* sheet(const QString& name);  // case-insensitive, like spreadsheet programs
};

// Reads a workbook. Raises kumipo::KumipoError with a message for the user
// when the data is not a readable .xls workbook. Never crashes on hostile
// input; time and memory stay proportional to the input's size.
Workbook readWorkbookBytes(const QByteArray& bytes);
Workbook readWorkbook(const QString& path);

// Where the rows of one sheet go as they are read, instead of into the sheet
// (which comes back without rows): take gets each row once it is complete,
// in ascending order. When the sheet's cells are not in order the rows can
// only be settled at the end: broken is set, and what take got is not the
// sheet (read it again without a sink).
struct RowSink {
  QString sheetName;  // case-insensitive
  std::function<void(Sheet::Row&)> take;
  // How many rows the sheet says it holds, when it says so (before any row).
  std::function<void(std::size_t)> expectRows = {};
  bool broken = false;
};
Workbook readWorkbookBytesWithSink(const QByteArray& bytes, RowSink* sink);
// Reads the workbook file at path as readWorkbookBytesWithSink reads its
// bytes. The file is read into memory of its own, which goes back to the
// system as the reader passes it, so the whole file never stands beside what
// is built from it; seen gets the whole of it first, with its content
// checksum taken as it was read. Raises KumipoError when the file cannot be
// read or is no workbook.
Workbook readWorkbookFileWithSink(const QString& path, RowSink* sink,
                                  const std::function<void(const QByteArray&, const ContentChecksum&)>& seen);

// The BIFF8 records of a workbook stream without the OLE2 container (for
// tests and fuzzing of the record layer).
Workbook readWorkbookStream(const QByteArray& stream);

// The leading run of rows of a sheet that start with a number or date in
// column A: rows 0, 1, ... up to the first that is missing or starts
// elsewhere, and the largest whole day among their A cells (-1: none).
struct ColumnARun {
  int rows = 0;
  double newest = -1;
};
// That run of the named sheet, read from the record headers and the cells of
// column A without the rest of the workbook. Returns nothing, rather than
// guessing, when the bytes need the full read to tell: not a BIFF8 workbook,
// no single sheet of that name, text, formulas or other values in column A,
// cells out of order, damage.
std::optional<ColumnARun> readColumnARun(const QByteArray& bytes, const QString& sheetName);
// The same for a bare Workbook stream.
std::optional<ColumnARun> readColumnARunOfStream(const QByteArray& stream, const QString& sheetName);
// Memory for reading workbook files one after another: kept from one file to
// the next, so that a read after the first finds it ready, and given back
// when the buffer goes.
class FileReadBuffer {
 public:
  FileReadBuffer() = default;
  ~FileReadBuffer() { release(); }
  FileReadBuffer(const FileReadBuffer&) = delete;
  FileReadBuffer& operator=(const FileReadBuffer&) = delete;

  // At least size bytes, resident; nullptr when there is no memory to be had.
  char* reserve(std::size_t size);
  char* data() const { return base_; }
  std::size_t size() const { return length_; }
  void release();

 private:
  char* base_ = nullptr;
  std::size_t length_ = 0;
};
// The same for the workbook file at path, read (not mapped: a file cut short
// by another program meanwhile reads as damage) into buffer.
std::optional<ColumnARun> readColumnARunOfFile(const QString& path, const QString& sheetName,
                                               FileReadBuffer& buffer);

// A complete .xls file of the workbook: the user name of the file is this
// program's mark. Dates get the format yyyy/mm/dd. Raises KumipoError for
// a workbook that a .xls file cannot hold (no sheet, too long a text or sheet
// name).
// spare is memory the caller no longer needs (such as the bytes of the file
// the workbook was read from): the stream is built in it, and a save of a
// large workbook takes no fresh memory for it.
QByteArray writeWorkbookBytes(const Workbook& book, QByteArray spare = {});
// The Workbook stream alone.
QByteArray writeWorkbookStream(const Workbook& book, QByteArray spare = {});

// The .xls file around a workbook stream, as writeWorkbookBytes puts it.
QByteArray wrapWorkbookStream(QByteArray stream);
// The same file built in one buffer: containerStart gives room for the
// container's header (with capacity for a stream of about streamSize bytes),
// the stream goes after it, and finishContainer adds the rest.
QByteArray containerStart(qsizetype streamSize);
void finishContainer(QByteArray& file);
// The same container as libgsf lays it out, which the one above follows.
QByteArray wrapWorkbookStreamWithGsf(QByteArray stream);

// Runs use on the workbook stream of a .xls file's bytes: a view into bytes
// where the stream lies in order in the file. Raises like readWorkbookBytes.
void withWorkbookStream(const QByteArray& bytes, const std::function<void(const QByteArray&)>& use);

// One row of a sheet given new cells.
struct RowReplacement {
  QString sheetName;                // case-insensitive; the first sheet of that name
  int row = 0;                      // from 0
  std::vector<Sheet::Entry> cells;  // ascending col, no Empty values
  // The columns the cells replace, from A; a row that holds a cell further
  // right is left to the full writer.
  int replacedColumns = kMaxColumns;
  // Rows 0..sortedRows-1 are kept in ascending order of column A: the row
  // must sort into its own place among them.
  int sortedRows = 0;
};
// What writeWorkbookBytes gives for the workbook of stream with that row
// replaced, built in one buffer by copying the records that stay. Returns
// nothing when that cannot be had by copying: the stream is not laid out as
// writeWorkbookStream lays it out, the row would move in the sort, or its
// texts move strings of the shared string table.
// rows, when given, gets each row of that sheet in the new file, in
// ascending order (the same row object each time, refilled). written, when
// given, gets the replaced row as the new file holds it.
std::optional<QByteArray> fileWithRowReplaced(const QByteArray& stream, const RowReplacement& change,
                                              const std::function<void(Sheet::Row&)>& rows = {},
                                              Sheet::Row* written = nullptr);

// readWorkbookStream with a sink for one sheet's rows (see RowSink).
// Told now and then how far into the stream the reader has gone for good: it
// never reads the bytes before that offset again.
using StreamPassed = std::function<void(qsizetype)>;
Workbook readWorkbookStreamWithSink(const QByteArray& stream, RowSink* sink, const StreamPassed& passed = {});

}  // namespace kumipo::xls
