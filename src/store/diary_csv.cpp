#include "store/diary_csv.h"

#include <QFile>
#include <QFileInfo>

#include "core/date_text.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "platform/file_ops.h"
#include "store/csv/csv_export.h"
#include "store/diary_store.h"
#include "store/xls/workbook.h"

namespace kumipo::store {

namespace {

std::optional<DayNumber> dayOf(const Cell& c) {
  if (c.isDate() || c.isNumber()) {
    if (!isRepresentableDate(c.value())) return std::nullopt;
    return static_cast<DayNumber>(wholeDays(c.value()));
  }
  if (c.isText()) {
    if (const auto serial = parseDateText(c.textValue())) return static_cast<DayNumber>(*serial);
  }
  return std::nullopt;
}

std::optional<double> measureOf(const Cell& c) {
  if (c.isNumber() || c.isDate()) return c.value();
  if (c.isText()) {
    if (const auto v = parseDecimal(c.textValue()); v && std::isfinite(static_cast<double>(*v))) {
      return static_cast<double>(*v);
    }
  }
  return std::nullopt;
}

// As the entry tab shows a level: anything but 0, 1 or 2 is ふつう.
model::Level levelOf(const Cell& c) {
  try {
    const int n = c.toInt();
    if (n >= 0 && n <= 2) return static_cast<model::Level>(n);
  } catch (const ConversionError&) {
  }
  return model::Level::Normal;
}

QString measureText(const std::optional<double>& v) { return v ? floatToStr(*v) : QString(); }

}  // namespace

DiaryDays diaryDays(const MainState& state) {
  DiaryDays out;
  const DiaryTable& t = state.DiaryTable;
  const int last = std::min(state.LastRow - 1, t.rowCount());
  out.records.reserve(static_cast<std::size_t>(std::max(last, 0)));
  out.rows.reserve(static_cast<std::size_t>(std::max(last, 0)));
  for (int r = 1; r <= last; ++r) {
    const auto day = dayOf(t.at(r, 1));
    if (!day) continue;
    model::DayRecord rec;
    rec.day = *day;
    rec.weight = measureOf(t.at(r, 2));
    rec.fat = measureOf(t.at(r, 3));
    rec.calIn = levelOf(t.at(r, 4));
    rec.calOut = levelOf(t.at(r, 5));
    rec.commentIn = t.at(r, 6).toText();
    rec.commentOut = t.at(r, 7).toText();
    rec.photoName = t.at(r, 8).toText();
    out.records.push_back(std::move(rec));
    out.rows.push_back(r);
  }
  return out;
}

DiaryRecord diaryRecordFor(const model::DayRecord& record) {
  DiaryRecord r;
  r.DateText = formatDateText(static_cast<double>(record.day));
  r.Weight = measureText(record.weight);
  r.Fat = measureText(record.fat);
  r.CalIn = static_cast<int>(record.calIn);
  r.CalOut = static_cast<int>(record.calOut);
  r.ComeIn = record.commentIn;
  r.ComeOut = record.commentOut;
  r.PhotoName = record.photoName;
  return r;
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
  const int used = state.LastRow >= 2 ? state.LastRow - 1 : 0;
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

int saveImport(DiaryStore& store, const DiaryImport& import, csv::OnConflict onConflict) {
  if (!import.refusal.isEmpty()) throw KumipoError(import.refusal);
  const std::vector<csv::RecordChange> changes = csv::importChanges(import.plan, onConflict);
  if (changes.empty()) return 0;

  // One save, as a day's save runs it: nothing changes unless all of it succeeds.
  SaveTransaction transaction(store);
  store.OpenExcelDate();
  // The plan placed the days by the rows of the diary in memory: when another
  // program has written the workbook since, those rows are not the file's.
  // The diary is read again (the other program's rows are kept) and the user
  // imports again against it.
  if (store.WorkbookChangedElsewhere()) {
    store.ReloadOpenWorkbook();
    throw KumipoError(changedElsewhereBeforeImportText());
  }
  for (const csv::RecordChange& change : changes) {
    int row = 0;
    if (change.diaryIndex) {
      row = import.days.rows.at(*change.diaryIndex);
    } else {
      const std::optional<int> target = store.ChooseTargetRow(false, 0);
      if (!target) throw KumipoError(capacityMessageText());
      row = *target;
    }
    store.WriteExcelDate(row, diaryRecordFor(change.record));
  }
  store.SetExcelSort();
  store.SetExcelArray();
  store.SaveWorkbook();
  transaction.commit();
  store.CloseExcelDate();
  return static_cast<int>(changes.size());
}

}  // namespace kumipo::store
