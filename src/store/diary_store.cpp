#include "store/diary_store.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "core/date_text.h"
#include "core/errors.h"
#include "platform/dialogs.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

QString capacityMessageText() {
  return QStringLiteral("これ以上データを入力できません。\r\nExcelのデータを確認してください。");
}

DiaryStore::DiaryStore(MainState& state, Spreadsheet& sheet) : state_(state), sheet_(sheet) {}

void DiaryStore::OpenExcelDate() {
  try {
    sheet_.openWorkbook(state_.paths.XlsPath);
    sheet_.bindSheet(diarySheetName());
    sheet_.setAlerts(false);
  } catch (...) {
    // Silent by design: the first step that needs the workbook reports it.
  }
}

void DiaryStore::GetExcelLastRow() {
  for (int n = 1; n <= kSheetRows; ++n) {
    const QString text = sheet_.readCellText(QStringLiteral("A") + QString::number(n));
    if (text.isEmpty()) {
      state_.LastRow = n == 1 ? 0 : n;
      return;
    }
  }
  state_.diaryStatus = DiaryStatus::Full;
  CustomMessage(0);
}

void DiaryStore::SetExcelArray() {
  if (state_.LastRow == 0) return;
  const int rows = std::min(state_.LastRow, kSheetRows + 1) - 1;
  if (transaction_ && !transaction_->tableTaken_) {
    transaction_->table_ = std::move(state_.DiaryTable);
    transaction_->tableTaken_ = true;
  }
  try {
    sheet_.activateSheet();
    state_.DiaryTable = sheet_.readBlock(rows);
  } catch (...) {
    // A failed read leaves a table of empty cells of the expected size.
    state_.DiaryTable = kumipo::DiaryTable(rows);
    throw;
  }
}

void DiaryStore::CloseExcelDate() {
  sheet_.endConnection();
  sheet_.setAlerts(true);
}

void DiaryStore::CustomMessage(int Code) {
  if (Code == 0) platform::dialogs().showMessage(capacityMessageText());
}

bool DiaryStore::CheckSameDate(const QString& dateText, int& row) const {
  row = 0;
  const auto day = parseDateText(dateText);
  const int last = std::min(state_.LastRow - 1, state_.DiaryTable.rowCount());
  for (int r = 1; r <= last; ++r) {
    const Cell& c = state_.DiaryTable.at(r, 1);
    bool same = false;
    if (c.isDate() || c.isNumber()) {
      same = day && wholeDays(c.value()) == wholeDays(*day);
    } else if (c.isText()) {
      same = c.textValue() == dateText;
    }
    if (same) {
      row = r;
      return true;
    }
  }
  return false;
}

std::optional<int> DiaryStore::ChooseTargetRow(bool sameDate, int sameRow) {
  switch (state_.diaryStatus) {
    case DiaryStatus::NotLoaded:
    case DiaryStatus::LoadFailed:
      throw KumipoError(QStringLiteral("日記のデータを読み込めなかったため、保存できません。\r\n"
                                       "ブック \"%1\" を確かめてから、起動し直してください。")
                            .arg(state_.paths.XlsPath));
    case DiaryStatus::Full:
      CustomMessage(0);
      return std::nullopt;
    case DiaryStatus::Loaded:
      break;
  }
  if (sameDate) {
    if (sameRow < 1 || sameRow >= state_.LastRow) {
      throw KumipoError(QStringLiteral("上書きする行 %1 が日記の範囲にありません。").arg(sameRow));
    }
    return sameRow;
  }
  if (state_.LastRow < 2) {
    state_.LastRow = 2;
    return 1;
  }
  if (state_.LastRow > kSheetRows) {
    // Every row of the sheet holds a record: nothing may be overwritten.
    CustomMessage(0);
    return std::nullopt;
  }
  const int row = state_.LastRow;
  ++state_.LastRow;
  return row;
}

void DiaryStore::WriteExcelDate(int row, const DiaryRecord& record) {
  if (row < 1 || row > kSheetRows) throw KumipoError(QStringLiteral("行 %1 には書き込めません。").arg(row));
  const QString r = QString::number(row);
  auto zeroIsEmpty = [](const QString& t) { return t == QLatin1String("0") ? QString() : t; };
  sheet_.writeCell(QStringLiteral("A") + r, record.DateText);
  sheet_.writeCell(QStringLiteral("B") + r, zeroIsEmpty(record.Weight));
  sheet_.writeCell(QStringLiteral("C") + r, zeroIsEmpty(record.Fat));
  sheet_.writeCell(QStringLiteral("D") + r, record.CalIn);
  sheet_.writeCell(QStringLiteral("E") + r, record.CalOut);
  sheet_.writeCell(QStringLiteral("F") + r, record.ComeIn);
  sheet_.writeCell(QStringLiteral("G") + r, record.ComeOut);
  sheet_.writeCell(QStringLiteral("H") + r, record.PhotoName);
}

void DiaryStore::SetExcelSort() {
  sheet_.activateSheet();
  sheet_.sort(state_.LastRow);
}

void DiaryStore::SaveWorkbook() {
  const WorkbookReplaced replaced = sheet_.save();
  known_ = replaced.written;
  if (!replaced.backupProblem.isEmpty()) backupProblem_ = replaced.backupProblem;
}

bool DiaryStore::WorkbookChangedElsewhere() {
  sheet_.activateSheet();  // raises the opening's failure
  return signatureChanged(sheet_.knownFile(), known_);
}

void DiaryStore::ReloadOpenWorkbook() {
  const DiaryStatus statusBefore = state_.diaryStatus;
  state_.diaryStatus = DiaryStatus::Loaded;
  try {
    GetExcelLastRow();
    const bool full = state_.diaryStatus == DiaryStatus::Full;
    if (state_.LastRow == 0) {
      if (transaction_ && !transaction_->tableTaken_) {
        transaction_->table_ = std::move(state_.DiaryTable);
        transaction_->tableTaken_ = true;
      }
      state_.DiaryTable = kumipo::DiaryTable();
    } else {
      SetExcelArray();
    }
    state_.diaryStatus = full ? DiaryStatus::Full : DiaryStatus::Loaded;
  } catch (...) {
    state_.diaryStatus = statusBefore;
    throw;
  }
  known_ = sheet_.knownFile();
  // What the file holds now is what a failing save goes back to.
  if (transaction_) {
    transaction_->lastRow_ = state_.LastRow;
    transaction_->table_ = kumipo::DiaryTable();
    transaction_->tableTaken_ = false;
  }
}

QString DiaryStore::TakeBackupWarning() {
  if (backupProblem_.isEmpty() || backupWarned_) return {};
  backupWarned_ = true;
  return QStringLiteral("バックアップを作成できませんでした。日記の保存は続けます。\r\n%1").arg(backupProblem_);
}

DiaryFileSummary summarizeDiaryFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw KumipoError(QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(path, file.errorString()));
  }
  const xls::Workbook book = [&] {
    try {
      return xls::readWorkbookBytes(file.readAll());
    } catch (const KumipoError& e) {
      throw KumipoError(QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(path, e.message()));
    }
  }();
  const xls::Sheet* sheet = nullptr;
  for (const xls::Sheet& s : book.sheets) {
    if (s.name.compare(diarySheetName(), Qt::CaseInsensitive) == 0) sheet = &s;
  }
  if (!sheet) {
    throw KumipoError(QStringLiteral("ブック \"%1\" にシート \"%2\" がありません。").arg(path, diarySheetName()));
  }
  DiaryFileSummary summary;
  int expected = 0;
  for (const xls::Sheet::Row& row : sheet->rows()) {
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

void DiaryStore::RestoreBackup(const QString& backupPath) {
  QFile file(backupPath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw KumipoError(QStringLiteral("バックアップ \"%1\" を開けません。\r\n%2").arg(backupPath, file.errorString()));
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // Only a file that reads as a diary replaces the workbook.
  summarizeDiaryFile(backupPath);
  // A workbook another program wrote keeps its first-save copy, as on a save.
  bool foreign = false;
  try {
    foreign = !xls::readWorkbook(state_.paths.XlsPath).writtenByUs;
  } catch (const KumipoError&) {
    // A current file that does not read is still backed up below.
  }
  const WorkbookReplaced replaced = replaceWorkbookFile(state_.paths.XlsPath, bytes, foreign);
  if (!replaced.backupProblem.isEmpty()) backupProblem_ = replaced.backupProblem;
  LoadDiary();
}

void DiaryStore::LoadDiary() {
  state_.diaryStatus = DiaryStatus::LoadFailed;
  try {
    OpenExcelDate();
    GetExcelLastRow();
    const bool full = state_.diaryStatus == DiaryStatus::Full;
    SetExcelArray();
    known_ = sheet_.knownFile();
    CloseExcelDate();
    state_.diaryStatus = full ? DiaryStatus::Full : DiaryStatus::Loaded;
  } catch (...) {
    state_.diaryStatus = DiaryStatus::LoadFailed;
    try {
      sheet_.endConnection();
    } catch (...) {
    }
    throw;
  }
}

SaveTransaction::SaveTransaction(DiaryStore& store) : store_(store), lastRow_(store.state().LastRow) {
  store_.transaction_ = this;
}

SaveTransaction::~SaveTransaction() {
  store_.transaction_ = nullptr;
  if (committed_) return;
  store_.state().LastRow = lastRow_;
  if (tableTaken_) store_.state().DiaryTable = std::move(table_);
  try {
    store_.sheet().endConnection();
    store_.sheet().setAlerts(true);
  } catch (...) {
  }
}

void SaveTransaction::commit() { committed_ = true; }

}  // namespace kumipo::store
