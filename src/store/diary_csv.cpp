#include "store/diary_csv.h"

#include <QFile>
#include <QFileInfo>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "platform/file_ops.h"
#include "store/csv/csv_export.h"
#include "store/diary_sheet.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

namespace {

QString measureText(const std::optional<double>& v) { return v ? floatToStr(*v) : QString(); }

}  // namespace

DiaryDays diaryDays(const MainState& state) {
  DiaryDays out;
  const auto& records = state.diary.records();
  out.records.reserve(records.size());
  out.rows.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].hasDay()) continue;
    model::DayRecord rec = records[i];
    rec.storedCells.reset();  // the typed values are what an import compares
    out.records.push_back(std::move(rec));
    out.rows.push_back(static_cast<int>(i) + 1);
  }
  return out;
}

DayEntry dayEntryFor(const model::DayRecord& record) {
  return DayEntry{formatDateText(static_cast<double>(record.day)),
                  measureText(record.weight),
                  measureText(record.fat),
                  static_cast<int>(record.calIn),
                  static_cast<int>(record.calOut),
                  record.commentIn,
                  record.commentOut,
                  record.photoName};
}

QByteArray diaryCsv(const MainState& state, std::optional<DayRange> range) {
  DiaryDays days = diaryDays(state);
  if (range) {
    std::erase_if(days.records, [&](const model::DayRecord& r) { return r.day < range->from || r.day > range->to; });
  }
  return csv::exportCsv(days.records);
}

void exportDiaryCsv(const MainState& state, const QString& path, std::optional<DayRange> range) {
  if (state.diaryStatus != DiaryStatus::Loaded) {
    throw KumipoError(QStringLiteral("日記のデータを読み込めなかったため、書き出せません。\r\n"
                                     "ブック \"%1\" を確かめてから、起動し直してください。")
                          .arg(state.paths.XlsPath));
  }
  platform::writeFileAtomic(path, diaryCsv(state, range));
}

DiaryImport prepareImport(const MainState& state, const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" が見つかりません。").arg(path));
  }
  if (info.size() > csv::kMaxImportBytes) {
    DiaryImport refused;
    refused.refusal = csv::tooLargeMessage();
    return refused;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を読めません。\r\n%2").arg(path, file.errorString()));
  }
  // Read at most one byte past the limit: a file that grew meanwhile is still refused.
  const QByteArray bytes = file.read(csv::kMaxImportBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    throw KumipoError(QStringLiteral("ファイル \"%1\" を読めません。\r\n%2").arg(path, file.errorString()));
  }
  return prepareImportBytes(state, bytes);
}

DiaryImport prepareImportBytes(const MainState& state, const QByteArray& bytes) {
  DiaryImport out;
  if (state.diaryStatus == DiaryStatus::NotLoaded || state.diaryStatus == DiaryStatus::LoadFailed) {
    throw KumipoError(QStringLiteral("日記のデータを読み込めなかったため、読み込みできません。\r\n"
                                     "ブック \"%1\" を確かめてから、起動し直してください。")
                          .arg(state.paths.XlsPath));
  }
  const csv::ParsedFile parsed = csv::parseCsv(bytes, csv::ParseLimits{xls::kMaxTextLength});
  if (!parsed.refusal.isEmpty()) {
    out.refusal = parsed.refusal;
    return out;
  }
  out.days = diaryDays(state);
  const int used = state.diary.size();
  const std::size_t freeRows =
      state.diaryStatus == DiaryStatus::Full ? 0 : static_cast<std::size_t>(std::max(kSheetRows - used, 0));
  out.plan = csv::planImport(parsed, out.days.records, freeRows);
  if (out.plan.overCapacity) out.refusal = capacityMessageText();
  return out;
}

QString changedElsewhereBeforeImportText() {
  return QStringLiteral(
      "日記のファイルがほかのプログラムで変更されています。\r\n読み込み直しました。もう一度CSVを読み込んでください。");
}

int saveImport(MainState& state, OpenWorkbook& open, const DiaryImport& import, csv::OnConflict onConflict,
               WorkbookReplaced* replaced) {
  if (!import.refusal.isEmpty()) throw KumipoError(import.refusal);
  const std::vector<csv::RecordChange> changes = csv::importChanges(import.plan, onConflict);
  if (changes.empty()) return 0;

  // One save, as a day's save runs it: nothing changes unless all of it succeeds.
  int lastRow = state.diary.lastRow();
  std::vector<RowEntry> rows;
  rows.reserve(changes.size());
  for (const csv::RecordChange& change : changes) {
    int row = 0;
    if (change.diaryIndex) {
      row = import.days.rows.at(*change.diaryIndex);
    } else {
      const std::optional<TargetRow> target =
          chooseTargetRow(state.diaryStatus, lastRow, std::nullopt, state.paths.XlsPath);
      if (!target) throw KumipoError(capacityMessageText());
      row = target->row;
      lastRow = target->lastRow;
    }
    rows.push_back(RowEntry{row, dayEntryFor(change.record)});
  }
  state.diary = writeDays(open, state.paths.XlsPath, rows, lastRow, {}, replaced);
  return static_cast<int>(changes.size());
}

int saveImport(MainState& state, const DiaryImport& import, csv::OnConflict onConflict) {
  if (!import.refusal.isEmpty()) throw KumipoError(import.refusal);
  OpenWorkbook open = openWorkbook(state.paths.XlsPath);
  return saveImport(state, open, import, onConflict);
}

}  // namespace kumipo::store
