#include "service/diary_files.h"

#include "core/errors.h"
#include "store/xls/workbook.h"

namespace kumipo::service {

Outcome exportDiaryCsv(const DiaryService& service, const QString& path, std::optional<store::DayRange> range) {
  try {
    if (service.diaryStatus() != DiaryStatus::Loaded) {
      throw KumipoError(model::diaryNotLoadedMessage(QStringLiteral("書き出せません"), service.paths().xlsPath));
    }
    store::exportDiaryCsv(service.diary(), path, range);
  } catch (const std::exception& e) {
    return Outcome::failed(errorText(e));
  }
  return Outcome::ok();
}

ImportRead readImport(const QString& path) {
  ImportRead read;
  try {
    read.file = imports::readImportFile(path, {xls::kMaxTextLength});
  } catch (const std::exception& e) {
    read.outcome = Outcome::failed(errorText(e));
    return read;
  }
  if (!read.file.refusal.isEmpty()) read.outcome = Outcome::refused(read.file.refusal);
  return read;
}

ImportPlanned planImport(const DiaryService& service, const imports::ReadFile& file,
                         const model::ImportChoice& choice) {
  ImportPlanned planned;
  const DiaryStatus status = service.diaryStatus();
  if (status == DiaryStatus::NotLoaded || status == DiaryStatus::LoadFailed) {
    planned.outcome =
        Outcome::failed(model::diaryNotLoadedMessage(QStringLiteral("読み込みできません"), service.paths().xlsPath));
    return planned;
  }
  return importPlanned(store::planDiaryImport(service.diary(), status == DiaryStatus::Full, file, choice));
}

ImportPlanned importPlanned(store::DiaryImport import) {
  ImportPlanned planned{Outcome::ok(), std::move(import)};
  if (!planned.import.refusal.isEmpty()) planned.outcome = Outcome::refused(planned.import.refusal);
  return planned;
}

std::vector<store::BackupFile> backupFiles(const DiaryService& service) {
  return store::listBackups(service.paths().xlsPath);
}

std::vector<BackupListing> listBackups(const DiaryService& service) {
  std::vector<BackupListing> out;
  std::vector<QString> paths;
  for (const store::BackupFile& b : backupFiles(service)) {
    out.push_back(BackupListing{b, std::nullopt});
    paths.push_back(b.path);
  }
  std::vector<std::optional<store::DiaryFileSummary>> summaries = store::summarizeDiaryFiles(paths);
  for (std::size_t i = 0; i < out.size(); ++i) out[i].summary = summaries[i];
  return out;
}

}  // namespace kumipo::service
