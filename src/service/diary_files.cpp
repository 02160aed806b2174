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

imports::ReadFile readImport(const QString& path) { return imports::readImportFile(path, {xls::kMaxTextLength}); }

store::DiaryImport planImport(const DiaryService& service, const imports::ReadFile& file,
                              const model::ImportChoice& choice) {
  const DiaryStatus status = service.diaryStatus();
  if (status == DiaryStatus::NotLoaded || status == DiaryStatus::LoadFailed) {
    throw KumipoError(model::diaryNotLoadedMessage(QStringLiteral("読み込みできません"), service.paths().xlsPath));
  }
  return store::planDiaryImport(service.diary(), status == DiaryStatus::Full, file, choice);
}

std::vector<BackupListing> listBackups(const DiaryService& service) {
  std::vector<BackupListing> out;
  std::vector<QString> paths;
  for (const store::BackupFile& b : store::listBackups(service.paths().xlsPath)) {
    out.push_back(BackupListing{b, std::nullopt});
    paths.push_back(b.path);
  }
  std::vector<std::optional<store::DiaryFileSummary>> summaries = store::summarizeDiaryFiles(paths);
  for (std::size_t i = 0; i < out.size(); ++i) out[i].summary = summaries[i];
  return out;
}

}  // namespace kumipo::service
