#include "store/diary_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "core/date_text.h"
#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/cell_values.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

namespace {

model::RowCells rowCells(const xls::Sheet::Row& row) {
  model::RowCells cells;
  for (const xls::Sheet::Entry& e : row.cells) {
    if (e.col >= static_cast<int>(cells.size())) break;
    cells[static_cast<std::size_t>(e.col)] = cellFromValue(e.value);
  }
  return cells;
}

// The record of a row. A row in the plain form this program writes maps
// straight to the typed fields; any other row goes through its cells. A row
// given as a mutable one gives up its texts to the record (it is read once).
template <typename RowRef>
model::DayRecord recordOf(RowRef& row) {
  model::DayRecord r;
  bool hasDay = false, hasIn = false, hasOut = false;
  // Columns F to H, taken once the row is known to be plain.
  std::conditional_t<std::is_const_v<RowRef>, const QString*, QString*> texts[3] = {};
  for (auto& e : row.cells) {
    auto& v = e.value;
    bool plain = true;
    switch (e.col) {
      case 0:
        plain = v.kind == xls::Value::Kind::Date && v.number == std::floor(v.number) && isRepresentableDate(v.number);
        r.day = static_cast<DayNumber>(v.number);
        hasDay = true;
        break;
      case 1:
      case 2:
        plain = v.kind == xls::Value::Kind::Number;
        (e.col == 1 ? r.weight : r.fat) = v.number;
        break;
      case 3:
      case 4:
        plain = v.kind == xls::Value::Kind::Number && (v.number == 0.0 || v.number == 1.0 || v.number == 2.0);
        (e.col == 3 ? r.calIn : r.calOut) = static_cast<model::Level>(static_cast<int>(v.number));
        (e.col == 3 ? hasIn : hasOut) = true;
        break;
      case 5:
      case 6:
      case 7:
        plain = v.kind == xls::Value::Kind::Text;
        texts[e.col - 5] = &v.text;
        break;
      default:
        break;
    }
    if (!plain) return model::DayRecord::fromCells(rowCells(row));
  }
  if (!hasDay || !hasIn || !hasOut) return model::DayRecord::fromCells(rowCells(row));
  QString* const fields[3] = {&r.commentIn, &r.commentOut, &r.photoName};
  for (int i = 0; i < 3; ++i) {
    if (!texts[i]) continue;
    if constexpr (std::is_const_v<RowRef>) {
      *fields[i] = *texts[i];
    } else {
      *fields[i] = std::move(*texts[i]);
    }
  }
  return r;
}

xls::Sheet& diarySheet(xls::Workbook& book, const QString& path) {
  if (xls::Sheet* sheet = book.sheet(diarySheetName())) return *sheet;
  throw KumipoError(QStringLiteral("ブック \"%1\" にシート \"%2\" がありません。").arg(path, diarySheetName()));
}

// The order of column A when sorting: numbers and dates by value, then texts
// in their order, then booleans and errors, then empty cells.
struct SortKey {
  int rank;
  double value;
};

SortKey sortKey(const xls::Value& v) {
  switch (v.kind) {
    case xls::Value::Kind::Number:
    case xls::Value::Kind::Date:
      return {0, v.number};
    case xls::Value::Kind::Text:
      return {v.text.isEmpty() ? 3 : 1, 0.0};
    case xls::Value::Kind::Bool:
    case xls::Value::Kind::Error:
      return {2, 0.0};
    case xls::Value::Kind::Empty:
      break;
  }
  return {3, 0.0};
}

bool keyLess(const SortKey& a, const SortKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.rank == 0 && a.value < b.value;
}

SortKey rowKey(const xls::Sheet::Row& r) {
  return (!r.cells.empty() && r.cells.front().col == 0) ? sortKey(r.cells.front().value) : SortKey{3, 0.0};
}

// The sort of rows 0..n-1 when only the row at index written may be out of
// order, as after a save of one day into a sorted diary: that row moves to
// its place and the rows between shift by one. Needs rows 0..m-1 all present
// and none of the rows from m to n-1; returns false (nothing changed) when
// the rows are not in that state.
bool moveIntoPlace(std::vector<xls::Sheet::Row>& rows, int n, int written) {
  const auto end =
      std::lower_bound(rows.begin(), rows.end(), n, [](const xls::Sheet::Row& r, int i) { return r.index < i; });
  const int m = static_cast<int>(end - rows.begin());
  if (written < 0 || written >= m || rows[static_cast<std::size_t>(m - 1)].index != m - 1) return false;
  auto at = [&rows](int i) -> const xls::Sheet::Row& { return rows[static_cast<std::size_t>(i)]; };
  const SortKey key = rowKey(at(written));
  // The other rows must be in order; the row goes after each of them that
  // sorts before it, or equal and above it. Rows missing from m on sort
  // last of all and keep no place.
  int place = 0;
  std::optional<SortKey> previous;
  for (int i = 0; i < m; ++i) {
    if (i == written) continue;
    const SortKey k = rowKey(at(i));
    if (previous && keyLess(k, *previous)) return false;
    previous = k;
    if (keyLess(k, key) || (!keyLess(key, k) && i < written)) ++place;
  }
  const auto first = rows.begin();
  if (place < written) {
    std::rotate(first + place, first + written, first + written + 1);
  } else if (place > written) {
    std::rotate(first + written, first + written + 1, first + place + 1);
  }
  for (int i = std::min(place, written); i <= std::max(place, written); ++i)
    rows[static_cast<std::size_t>(i)].index = i;
  return true;
}

// Sorts rows 1..lastRow ascending by column A; whole rows move, every column
// included, and rows of equal keys keep their order. written is the index of
// the one row written since the rows were last sorted, when only one was.
void sortRows(xls::Sheet& s, int lastRow, std::optional<int> written) {
  const int n = std::min(lastRow, xls::kMaxRows);
  if (n < 2) return;
  std::vector<xls::Sheet::Row> rows = s.takeRows();
  if (written && moveIntoPlace(rows, n, *written)) {
    s.setRows(std::move(rows));
    return;
  }
  const auto split =
      std::lower_bound(rows.begin(), rows.end(), n, [](const xls::Sheet::Row& r, int i) { return r.index < i; });
  std::vector<std::vector<xls::Sheet::Entry>> bins(static_cast<std::size_t>(n));
  for (auto it = rows.begin(); it != split; ++it) bins[static_cast<std::size_t>(it->index)] = std::move(it->cells);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::vector<SortKey> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    order[static_cast<std::size_t>(i)] = i;
    const auto& cells = bins[static_cast<std::size_t>(i)];
    keys[static_cast<std::size_t>(i)] =
        (!cells.empty() && cells.front().col == 0) ? sortKey(cells.front().value) : SortKey{3, 0.0};
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keyLess(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
  });
  std::vector<xls::Sheet::Row> sorted;
  sorted.reserve(rows.size());
  for (int i = 0; i < n; ++i) {
    auto& cells = bins[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    if (!cells.empty()) sorted.push_back(xls::Sheet::Row{i, std::move(cells)});
  }
  for (auto it = split; it != rows.end(); ++it) sorted.push_back(std::move(*it));
  s.setRows(std::move(sorted));
}

void setCell(xls::Sheet& s, int row, int col, const CellInput& input) {
  xls::Value v = valueForColumn(col, input);
  if (v.kind == xls::Value::Kind::Text && v.text.size() > xls::kMaxTextLength) {
    throw KumipoError(QStringLiteral("セル %1%2 に %3 文字を超える文字列は書き込めません。")
                          .arg(QChar(u'A' + col))
                          .arg(row + 1)
                          .arg(xls::kMaxTextLength));
  }
  s.setCell(row, col, std::move(v));
}

// The room a diary's records are given for the days a person adds after the
// last row: a day that lands in spare room changes one record, where a full
// vector would be moved whole into a new one. The room is only reserved; it
// takes no memory until a day fills it.
std::size_t withRoomForNewDays(std::size_t records) {
  constexpr std::size_t kNewDays = 366;
  return std::min(records + kNewDays, static_cast<std::size_t>(kSheetRows));
}

// The records of a sheet's rows, taken in order: rows 0, 1, ... up to the
// first that is missing or whose A cell is empty.
class RecordCollector {
 public:
  // Const rows are copied from, others give up their texts.
  template <typename Row>
  bool take(Row& row) {
    if (done_) return false;
    if (row.index != next_ || row.cells.empty() || row.cells.front().col != 0 ||
        cellFromValue(row.cells.front().value).isEmpty()) {
      done_ = true;
      return false;
    }
    records_.push_back(recordOf(row));
    ++next_;
    return true;
  }
  void expect(std::size_t rows) { records_.reserve(withRoomForNewDays(rows)); }
  SheetDiary finish() {
    if (next_ >= kSheetRows) return {model::Diary(), true, {}};
    return {model::Diary(std::move(records_)), false, {}};
  }

 private:
  std::vector<model::DayRecord> records_;
  int next_ = 0;
  bool done_ = false;
};

// The diary of a sheet's rows.
template <typename Rows>
SheetDiary diaryFromRows(Rows& rows) {
  RecordCollector collect;
  collect.expect(rows.size());
  for (auto& row : rows) {
    if (!collect.take(row)) break;
  }
  return collect.finish();
}

}  // namespace

QString capacityMessageText() {
  return QStringLiteral("これ以上データを入力できません。\r\nExcelのデータを確認してください。");
}

SheetDiary diaryFromSheet(const xls::Sheet& sheet) { return diaryFromRows(sheet.rows()); }

namespace {

// Runs read, turning its failure into the message that names the workbook.
template <typename Read>
OpenWorkbook openNamed(const QString& path, Read read) {
  try {
    return read();
  } catch (const KumipoError& e) {
    if (e.message().startsWith(QStringLiteral("ブック \""))) throw;
    throw KumipoError(QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(path, e.message()));
  }
}

// The content of each workbook file this process last read whole or wrote,
// by its checksum: the same bytes read the same way again, so a save need not
// read them before it knows it must.
struct SoundFiles {
  struct Entry {
    QByteArray checksum;
    bool writtenByUs = false;
  };
  std::mutex mutex;
  std::unordered_map<QString, Entry> entries;
  static constexpr std::size_t kMaxEntries = 16;
};

SoundFiles& soundFiles() {
  static SoundFiles files;
  return files;
}

void rememberSound(const QString& path, const FileSignature& signature, bool writtenByUs) {
  if (!signature.known()) return;
  SoundFiles& files = soundFiles();
  const std::lock_guard lock(files.mutex);
  if (files.entries.size() >= SoundFiles::kMaxEntries) files.entries.clear();
  files.entries[path] = SoundFiles::Entry{signature.checksum, writtenByUs};
}

std::optional<bool> soundWrittenByUs(const QString& path, const FileSignature& signature) {
  if (!signature.known()) return std::nullopt;
  SoundFiles& files = soundFiles();
  const std::lock_guard lock(files.mutex);
  const auto it = files.entries.find(path);
  if (it == files.entries.end() || it->second.checksum != signature.checksum) return std::nullopt;
  return it->second.writtenByUs;
}

OpenWorkbook openBytes(const QString& path, const QByteArray& bytes) {
  OpenWorkbook open{xls::readWorkbookBytes(bytes), fileSignature(path, bytes), bytes};
  diarySheet(open.book, path);  // a workbook without the diary sheet is no diary
  rememberSound(path, open.signature, open.book.writtenByUs);
  return open;
}

// The sheets of an opened workbook, read now if they were left for later.
void readSheets(OpenWorkbook& open, const QString& path) {
  if (!open.sheetsPending) return;
  open.book = openNamed(path, [&] { return openBytes(path, open.bytes); }).book;
  open.sheetsPending = false;
}

}  // namespace

QByteArray readWorkbookFile(const QString& path) {
  QFile file(path);
  if (!QFileInfo::exists(path)) throw KumipoError(QStringLiteral("ファイルが見つかりません。"));
  if (!file.open(QIODevice::ReadOnly)) throw KumipoError(file.errorString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw KumipoError(file.errorString());
  return bytes;
}

OpenWorkbook openWorkbook(const QString& path) {
  return openNamed(path, [&] {
    QByteArray bytes = readWorkbookFile(path);
    FileSignature signature = fileSignature(path, bytes);
    if (const std::optional<bool> ours = soundWrittenByUs(path, signature)) {
      OpenWorkbook open{{}, std::move(signature), std::move(bytes), true};
      open.book.writtenByUs = *ours;
      return open;
    }
    return openBytes(path, bytes);
  });
}

OpenWorkbook openWorkbookBytes(const QString& path, const QByteArray& bytes) {
  return openNamed(path, [&] { return openBytes(path, bytes); });
}

SheetDiary diaryOf(const OpenWorkbook& opened) {
  OpenWorkbook pending;
  if (opened.sheetsPending) {
    pending.book = xls::readWorkbookBytes(opened.bytes);
    pending.signature = opened.signature;
  }
  const OpenWorkbook& open = opened.sheetsPending ? pending : opened;
  const xls::Sheet* sheet = nullptr;
  for (const xls::Sheet& s : open.book.sheets) {
    if (s.name.compare(diarySheetName(), Qt::CaseInsensitive) == 0) {
      sheet = &s;
      break;
    }
  }
  SheetDiary out = sheet ? diaryFromSheet(*sheet) : SheetDiary{};
  out.signature = open.signature;
  return out;
}

SheetDiary readDiary(const QString& path) {
  // The rows become records as they are read, each row's cells freed once it
  // is taken: the sheet's cells never stand all at once beside the file's
  // bytes and the records.
  RecordCollector collect;
  xls::RowSink sink{diarySheetName(), [&collect](xls::Sheet::Row& row) { collect.take(row); },
                    [&collect](std::size_t rows) { collect.expect(rows); }};
  OpenWorkbook open = openNamed(path, [&] {
    // The file's bytes go as the reader passes them: only their signature stays.
    FileSignature signature;
    xls::Workbook book = xls::readWorkbookFileWithSink(
        path, &sink, [&](const QByteArray&, const ContentChecksum& read) { signature = fileSignature(path, read); });
    OpenWorkbook read{std::move(book), signature, {}};
    diarySheet(read.book, path);  // a workbook without the diary sheet is no diary
    if (!sink.broken) rememberSound(path, read.signature, read.book.writtenByUs);
    return read;
  });
  if (sink.broken) {
    // Cells out of order settle only at the end: the sheet is read whole.
    open = openWorkbook(path);
    open.bytes = QByteArray();  // the records may take the file's memory
    std::vector<xls::Sheet::Row> rows = diarySheet(open.book, path).takeRows();
    SheetDiary out = diaryFromRows(rows);
    out.signature = open.signature;
    return out;
  }
  SheetDiary out = collect.finish();
  out.signature = open.signature;
  return out;
}

namespace {

// The summary of one file, read through buffer.
DiaryFileSummary summarize(const QString& path, xls::FileReadBuffer& buffer) {
  // Column A alone tells, for a sheet whose column A holds days: only the
  // records' headers and the A cells are read.
  if (const std::optional<xls::ColumnARun> run = xls::readColumnARunOfFile(path, diarySheetName(), buffer)) {
    return DiaryFileSummary{run->rows, run->newest};
  }
  OpenWorkbook open = openWorkbook(path);
  readSheets(open, path);
  const xls::Sheet& sheet = diarySheet(open.book, path);
  DiaryFileSummary summary;
  int expected = 0;
  for (const xls::Sheet::Row& row : sheet.rows()) {
    if (row.index != expected || row.cells.empty() || row.cells.front().col != 0) break;
    const xls::Value& a = row.cells.front().value;
    if (a.kind == xls::Value::Kind::Text && a.text.isEmpty()) break;
    if (a.kind == xls::Value::Kind::Date || a.kind == xls::Value::Kind::Number) {
      summary.newestDay = std::max(summary.newestDay, std::floor(a.number));
    }
    ++expected;
  }
  summary.records = expected;
  return summary;
}

}  // namespace

DiaryFileSummary summarizeDiaryFile(const QString& path) {
  xls::FileReadBuffer buffer;
  return summarize(path, buffer);
}

namespace {

// Summaries already read, by path, with the size and modification time of
// the file they were read from (backups are never rewritten in place).
struct SummaryCache {
  struct Entry {
    qint64 size = -1, modifiedMs = 0;
    std::optional<DiaryFileSummary> summary;
  };
  std::mutex mutex;
  std::unordered_map<QString, Entry> entries;
  static constexpr std::size_t kMaxEntries = 256;
};

SummaryCache& summaryCache() {
  static SummaryCache cache;
  return cache;
}

std::optional<DiaryFileSummary> cachedSummary(const QString& path, xls::FileReadBuffer& buffer) {
  const QFileInfo info(path);
  const qint64 size = info.size(), modified = info.lastModified().toMSecsSinceEpoch();
  SummaryCache& cache = summaryCache();
  {
    const std::lock_guard lock(cache.mutex);
    const auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second.size == size && it->second.modifiedMs == modified) {
      return it->second.summary;
    }
  }
  std::optional<DiaryFileSummary> summary;
  try {
    summary = summarize(path, buffer);
  } catch (const KumipoError&) {
  }
  const std::lock_guard lock(cache.mutex);
  if (cache.entries.size() >= SummaryCache::kMaxEntries) cache.entries.clear();
  cache.entries[path] = SummaryCache::Entry{size, modified, summary};
  return summary;
}

}  // namespace

void summarizeDiaryFiles(const std::vector<QString>& paths, const SummaryAnswer& each, const std::atomic<bool>* stop) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    // Each file is read into the memory the one before it had.
    xls::FileReadBuffer buffer;
    for (std::size_t i = next++; i < paths.size() && !(stop && *stop); i = next++) {
      try {
        each(i, cachedSummary(paths[i], buffer));
      } catch (...) {
        const std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const std::size_t workers =
      std::min<std::size_t>(paths.size(), std::max(1u, std::thread::hardware_concurrency())) - (paths.empty() ? 0 : 1);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

std::vector<std::optional<DiaryFileSummary>> summarizeDiaryFiles(const std::vector<QString>& paths) {
  std::vector<std::optional<DiaryFileSummary>> out(paths.size());
  summarizeDiaryFiles(paths, [&out](std::size_t i, std::optional<DiaryFileSummary> s) { out[i] = s; });
  return out;
}

std::optional<TargetRow> chooseTargetRow(DiaryStatus status, int lastRow, std::optional<int> sameRow,
                                         const QString& workbookPath) {
  switch (status) {
    case DiaryStatus::NotLoaded:
    case DiaryStatus::LoadFailed:
      throw KumipoError(model::diaryNotLoadedMessage(QStringLiteral("保存できません"), workbookPath));
    case DiaryStatus::Full:
      return std::nullopt;
    case DiaryStatus::Loaded:
      break;
  }
  if (sameRow) {
    if (*sameRow < 1 || *sameRow >= lastRow) {
      throw KumipoError(QStringLiteral("上書きする行 %1 が日記の範囲にありません。").arg(*sameRow));
    }
    return TargetRow{*sameRow, lastRow};
  }
  if (lastRow < 2) return TargetRow{1, 2};
  // Every row of the sheet holds a record: nothing may be overwritten.
  if (lastRow > kSheetRows) return std::nullopt;
  return TargetRow{lastRow, lastRow + 1};
}

namespace {

// The cells of one day as a save writes them into row (from 0).
void writeEntry(xls::Sheet& sheet, int row, const DayEntry& entry) {
  const auto number = [](const std::optional<double>& v) { return v ? xls::Value::num(*v) : xls::Value::empty(); };
  sheet.setCell(row, 0, entry.day ? xls::Value::date(static_cast<double>(*entry.day)) : xls::Value::empty());
  sheet.setCell(row, 1, number(entry.weight));
  sheet.setCell(row, 2, number(entry.fat));
  setCell(sheet, row, 3, entry.calIn);
  setCell(sheet, row, 4, entry.calOut);
  setCell(sheet, row, 5, entry.commentIn);
  setCell(sheet, row, 6, entry.commentOut);
  setCell(sheet, row, 7, entry.photoName);
}
constexpr int kEntryColumns = 8;

// The records of rows 1..lastRow-1 of a sheet's rows, given in ascending
// order; a row without cells is a record of empty cells.
class SavedRecords {
 public:
  explicit SavedRecords(int lastRow) : count_(static_cast<std::size_t>(std::max(lastRow - 1, 0))) {
    records_.reserve(withRoomForNewDays(count_));
  }
  template <typename Row>
  void take(Row& row) {
    if (static_cast<std::size_t>(row.index) >= count_) return;
    while (records_.size() < static_cast<std::size_t>(row.index)) records_.push_back(model::DayRecord::fromCells({}));
    records_.push_back(recordOf(row));
  }
  model::Diary finish() {
    while (records_.size() < count_) records_.push_back(model::DayRecord::fromCells({}));
    return model::Diary(std::move(records_));
  }

 private:
  std::size_t count_;
  std::vector<model::DayRecord> records_;
};

// The file of a workbook this program wrote with one day written into it,
// built from its stream as it is, when the day changes no more than its own
// row (see xls::fileWithRowReplaced). records, when given, takes the rows of
// the new file as it is built; written gets the row as the new file holds it.
std::optional<QByteArray> fileWithDay(const OpenWorkbook& open, const RowEntry& entry, int lastRow,
                                      SavedRecords* records, xls::Sheet::Row& written) {
  if (!open.sheetsPending || !open.book.writtenByUs) return std::nullopt;
  xls::Sheet day;
  writeEntry(day, entry.row - 1, entry.entry);
  xls::RowReplacement change{diarySheetName(), entry.row - 1, {}, kEntryColumns, std::min(lastRow, xls::kMaxRows)};
  if (!day.rows().empty()) change.cells = day.rows().front().cells;
  std::function<void(xls::Sheet::Row&)> take;
  if (records) take = [records](xls::Sheet::Row& row) { records->take(row); };
  std::optional<QByteArray> file;
  xls::withWorkbookStream(
      open.bytes, [&](const QByteArray& stream) { file = xls::fileWithRowReplaced(stream, change, take, &written); });
  return file;
}

// Writes the days as writeDays does and makes diary the records as saved.
// When diaryMatchesFile, diary holds the records of the opened file: a day
// that goes into its own row then changes its one record; every other save
// replaces them all.
void saveDays(OpenWorkbook& open, const QString& path, const std::vector<RowEntry>& rows, int lastRow,
              const std::function<void()>& beforeReplace, WorkbookReplaced* replaced, model::Diary& diary,
              bool diaryMatchesFile) {
  for (const RowEntry& e : rows) {
    if (e.row < 1 || e.row > kSheetRows) throw KumipoError(QStringLiteral("行 %1 には書き込めません。").arg(e.row));
  }
  // The records kept: the row lies within them, or just below them when the
  // save adds it.
  const int kept = diary.size();
  const bool keepsRecords =
      diaryMatchesFile && rows.size() == 1 &&
      ((kept == lastRow - 1 && rows.front().row <= kept) || (kept == lastRow - 2 && rows.front().row == kept + 1));
  // One day that changes no more than its row: the new file is the old one
  // with that row's records and the offsets after them written anew.
  SavedRecords records(lastRow);
  xls::Sheet::Row written;
  std::optional<QByteArray> quick =
      rows.size() == 1 ? fileWithDay(open, rows.front(), lastRow, keepsRecords ? nullptr : &records, written)
                       : std::nullopt;
  QByteArray bytes;
  if (quick) {
    bytes = std::move(*quick);
  } else {
    readSheets(open, path);
    xls::Sheet& sheet = diarySheet(open.book, path);
    for (const RowEntry& e : rows) writeEntry(sheet, e.row - 1, e.entry);
    sortRows(sheet, lastRow, rows.size() == 1 ? std::optional<int>(rows.front().row - 1) : std::nullopt);
    bytes = xls::writeWorkbookBytes(open.book, std::move(open.bytes));
  }
  // Another program wrote the file since it was opened: writing now would
  // drop what it wrote.
  if (fileStampChanged(path, open.signature)) {
    throw KumipoError(QStringLiteral("保存の途中で日記のファイル \"%1\" がほかのプログラムで変更されました。\r\n"
                                     "もう一度保存してください。")
                          .arg(path));
  }
  if (beforeReplace) beforeReplace();
  const WorkbookReplaced done = replaceWorkbookFile(path, bytes, !open.book.writtenByUs);
  open.book.writtenByUs = true;
  open.signature = done.written;
  open.bytes = bytes;
  rememberSound(path, open.signature, true);
  if (replaced) *replaced = done;

  // The records read back as the block of rows 1..LastRow-1: the one row
  // written into the records kept, else those a save made from the file's
  // records took as it built the file, else the rows of the sheet written.
  if (quick && keepsRecords) {
    diary.put(rows.front().row - 1, recordOf(written));
    return;
  }
  if (!quick) {
    for (const xls::Sheet::Row& row : diarySheet(open.book, path).rows()) records.take(row);
  }
  diary = records.finish();
}

}  // namespace

model::Diary writeDays(OpenWorkbook& open, const QString& path, const std::vector<RowEntry>& rows, int lastRow,
                       const std::function<void()>& beforeReplace, WorkbookReplaced* replaced) {
  model::Diary saved;
  saveDays(open, path, rows, lastRow, beforeReplace, replaced, saved, false);
  return saved;
}

void writeDays(OpenWorkbook& open, const QString& path, const std::vector<RowEntry>& rows, int lastRow,
               const std::function<void()>& beforeReplace, WorkbookReplaced* replaced, model::Diary& diary) {
  saveDays(open, path, rows, lastRow, beforeReplace, replaced, diary, true);
}

QString originalCopyPath(const QString& workbookPath) {
  const QFileInfo info(workbookPath);
  const QString suffix = info.suffix().isEmpty() ? QStringLiteral("xls") : info.suffix();
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".original.") + suffix);
}

}  // namespace kumipo::store
