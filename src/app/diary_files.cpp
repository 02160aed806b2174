#include "app/diary_files.h"

#include "core/errors.h"
#include "store/xls/workbook.h"

namespace kumipo::app {

Outcome exportDiaryCsv(const DiaryService& service, const QString& path, std::optional<store::DayRange> range) {
  try {
    store::exportDiaryCsv(service.state(), path, range);
  } catch (const std::exception& e) {
    return Outcome::failed(errorText(e));
  }
  return Outcome::saved();
}

imports::ReadFile readImport(const QString& path) { return imports::readImportFile(path, {xls::kMaxTextLength}); }

store::DiaryImport planImport(const DiaryService& service, const imports::ReadFile& file,
                              const model::ImportChoice& choice) {
  return store::planDiaryImport(service.state(), file, choice);
}

std::vector<BackupListing> listBackups(const DiaryService& service) {
  std::vector<BackupListing> out;
  std::vector<QString> paths;
  for (const store::BackupFile& b : store::listBackups(service.state().paths.XlsPath)) {
    out.push_back(BackupListing{b, std::nullopt});
    paths.push_back(b.path);
  }
  std::vector<std::optional<store::DiaryFileSummary>> summaries = store::summarizeDiaryFiles(paths);
  for (std::size_t i = 0; i < out.size(); ++i) out[i].summary = summaries[i];
  return out;
}

}  // namespace kumipo::app
