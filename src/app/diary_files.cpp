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
  for (const store::BackupFile& b : store::listBackups(service.state().paths.XlsPath)) {
    BackupListing listing{b, std::nullopt};
    try {
      listing.summary = store::summarizeDiaryFile(b.path);
    } catch (const KumipoError&) {
    }
    out.push_back(std::move(listing));
  }
  return out;
}

}  // namespace kumipo::app
