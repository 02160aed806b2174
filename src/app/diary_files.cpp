#include "app/diary_files.h"

#include "core/errors.h"

namespace kumipo::app {

Outcome exportDiaryCsv(const DiaryService& service, const QString& path, std::optional<store::DayRange> range) {
  try {
    store::exportDiaryCsv(service.state(), path, range);
  } catch (const std::exception& e) {
    return Outcome::failed(errorText(e));
  }
  return Outcome::saved();
}

store::DiaryImport planCsvImport(const DiaryService& service, const QString& path) {
  return store::prepareImport(service.state(), path);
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
