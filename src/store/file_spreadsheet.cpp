// The Spreadsheet operations done in-process on the .xls file: the workbook
// is read into memory when opened and written back as a whole when saved.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "platform/file_ops.h"
#include "store/cell_values.h"
#include "store/spreadsheet.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

namespace {

struct CellRef {
  int row;  // from 0
  int col;  // from 0
};

// "A1" .. "IV65536" (letters case-insensitive).
std::optional<CellRef> parseCellName(const QString& name) {
  qsizetype i = 0;
  int col = 0;
  while (i < name.size() && name.at(i).isLetter() && name.at(i).unicode() < 128) {
    col = col * 26 + (name.at(i).toUpper().unicode() - u'A' + 1);
    if (col > xls::kMaxColumns) return std::nullopt;
    ++i;
  }
  if (i == 0 || i == name.size() || i > 2) return std::nullopt;
  int row = 0;
  for (; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c < u'0' || c > u'9') return std::nullopt;
    row = row * 10 + (c.unicode() - u'0');
    if (row > xls::kMaxRows) return std::nullopt;
  }
  if (row < 1) return std::nullopt;
  return CellRef{row - 1, col - 1};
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

class FileSpreadsheet final : public Spreadsheet {
 public:
  void openWorkbook(const QString& path) override {
    endConnection();
    path_ = path;
    try {
      QFile file(path);
      if (!QFileInfo::exists(path)) throw KumipoError(QStringLiteral("ファイルが見つかりません。"));
      if (!file.open(QIODevice::ReadOnly)) throw KumipoError(file.errorString());
      const QByteArray bytes = file.readAll();
      if (file.error() != QFileDevice::NoError) throw KumipoError(file.errorString());
      known_ = fileSignature(path, bytes);
      book_ = xls::readWorkbookBytes(bytes);
    } catch (const KumipoError& e) {
      book_.reset();
      openError_ = QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(path, e.message());
      throw KumipoError(openError_);
    }
  }

  void bindSheet(const QString& name) override {
    workbook();
    sheet_ = -1;
    for (std::size_t i = 0; i < book_->sheets.size(); ++i) {
      if (book_->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0) {
        sheet_ = static_cast<int>(i);
        return;
      }
    }
    bindError_ = QStringLiteral("ブック \"%1\" にシート \"%2\" がありません。").arg(path_, name);
    throw KumipoError(bindError_);
  }

  void setAlerts(bool on) override { alerts_ = on; }

  QString readCellText(const QString& cell) override {
    const CellRef ref = cellRef(cell);
    const xls::Value& v = sheet().cell(ref.row, ref.col);
    // The raw value, as a spreadsheet's Value2 gives it: a date as its day number.
    if (v.kind == xls::Value::Kind::Date) return floatToStr(v.number);
    return cellFromValue(v).toText();
  }

  void activateSheet() override { sheet(); }

  DiaryTable readBlock(int rows) override {
    if (rows < 1 || rows > xls::kMaxRows) {
      throw KumipoError(QStringLiteral("範囲 A1:H%1 は読み込めません。").arg(rows));
    }
    const xls::Sheet& s = sheet();
    DiaryTable table(rows);
    for (const xls::Sheet::Row& r : s.rows()) {
      if (r.index >= rows) break;
      for (const xls::Sheet::Entry& e : r.cells) {
        if (e.col >= DiaryTable::Columns) break;
        table.at(r.index + 1, e.col + 1) = cellFromValue(e.value);
      }
    }
    return table;
  }

  void writeCell(const QString& cell, const CellInput& value) override {
    const CellRef ref = cellRef(cell);
    xls::Sheet& s = sheet();
    xls::Value v = valueForColumn(ref.col, value);
    if (v.kind == xls::Value::Kind::Text && v.text.size() > xls::kMaxTextLength) {
      throw KumipoError(
          QStringLiteral("セル %1 に %2 文字を超える文字列は書き込めません。").arg(cell).arg(xls::kMaxTextLength));
    }
    s.setCell(ref.row, ref.col, std::move(v));
  }

  void sort(int lastRow) override {
    xls::Sheet& s = sheet();
    const int n = std::min(lastRow, xls::kMaxRows);
    if (n < 2) return;
    // Slots for rows 0..n-1; whole rows move, every column included.
    std::vector<xls::Sheet::Row> rows = s.takeRows();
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
      const SortKey& ka = keys[static_cast<std::size_t>(a)];
      const SortKey& kb = keys[static_cast<std::size_t>(b)];
      if (ka.rank != kb.rank) return ka.rank < kb.rank;
      return ka.rank == 0 && ka.value < kb.value;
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

  WorkbookReplaced save() override {
    xls::Workbook& book = workbook();
    const QByteArray bytes = xls::writeWorkbookBytes(book);
    // Another program wrote the file since it was opened: writing now would
    // drop what it wrote.
    if (fileStampChanged(path_, known_)) {
      throw KumipoError(QStringLiteral("保存の途中で日記のファイル \"%1\" がほかのプログラムで変更されました。\r\n"
                                       "もう一度保存してください。")
                            .arg(path_));
    }
    const WorkbookReplaced replaced = replaceWorkbookFile(path_, bytes, !book.writtenByUs);
    book.writtenByUs = true;
    known_ = replaced.written;
    return replaced;
  }

  FileSignature knownFile() const override { return known_; }

  void endConnection() override {
    book_.reset();
    sheet_ = -1;
    openError_.clear();
    bindError_.clear();
  }

 private:
  xls::Workbook& workbook() {
    if (!book_) {
      throw KumipoError(openError_.isEmpty() ? QStringLiteral("ブックが開かれていません。") : openError_);
    }
    return *book_;
  }

  xls::Sheet& sheet() {
    xls::Workbook& book = workbook();
    if (sheet_ < 0) {
      throw KumipoError(bindError_.isEmpty() ? QStringLiteral("シートが選ばれていません。") : bindError_);
    }
    return book.sheets[static_cast<std::size_t>(sheet_)];
  }

  static CellRef cellRef(const QString& cell) {
    const auto ref = parseCellName(cell);
    if (!ref) throw KumipoError(QStringLiteral("セル名 \"%1\" が正しくありません。").arg(cell));
    return *ref;
  }

  QString path_;
  FileSignature known_;
  std::optional<xls::Workbook> book_;
  int sheet_ = -1;
  QString openError_;
  QString bindError_;
  bool alerts_ = true;
};

}  // namespace

std::unique_ptr<Spreadsheet> makeFileSpreadsheet() { return std::make_unique<FileSpreadsheet>(); }

QString originalCopyPath(const QString& workbookPath) {
  const QFileInfo info(workbookPath);
  const QString suffix = info.suffix().isEmpty() ? QStringLiteral("xls") : info.suffix();
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".original.") + suffix);
}

}  // namespace kumipo::store
