#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "service/diary_service.h"
#include "store/backups.h"
#include "store/diary_csv.h"
#include "store/diary_sheet.h"

// The files a person moves in and out of the diary beside the workbook: CSV
// written from the loaded diary, other programs' exports read into an import plan, and the backups
// the restore list offers. Windows and the command line reach them here, so no
// window reads or writes a diary file itself.
namespace kumipo::service {

// Writes the loaded diary, or the days of range, to a CSV file. Failed with the
// error when the file cannot be written (nothing is left half-written).
Outcome exportDiaryCsv(const DiaryService& service, const QString& path,
                       std::optional<store::DayRange> range = std::nullopt);

// A file of readings read for import: Ok with the file; Refused with the
// reason when its layout or content cannot be taken; Failed with the error
// when it cannot be read at all.
struct ImportRead {
  Outcome outcome{};
  imports::ReadFile file{};
};
ImportRead readImport(const QString& path);

// An import planned into the loaded diary: Ok with the plan; Refused with the
// reason when the file cannot be taken as it is (a choice still missing, more
// new days than the sheet takes); Failed when the diary was not loaded.
struct ImportPlanned {
  Outcome outcome{};
  store::DiaryImport import{};
};
// Plans the import of a file read by readImport, with the person's choice of
// unit and member.
ImportPlanned planImport(const DiaryService& service, const imports::ReadFile& file, const model::ImportChoice& choice);
// A plan the store made, as planImport answers it: Refused with its refusal.
ImportPlanned importPlanned(store::DiaryImport import);

// One backup of the workbook, with what it holds when it reads as a diary.
struct BackupListing {
  store::BackupFile file;
  std::optional<store::DiaryFileSummary> summary;  // empty when it does not read as a diary
};

// The backups of the service's workbook, newest first.
std::vector<BackupListing> listBackups(const DiaryService& service);
// The same without reading them (for BackupSummaryReader).
std::vector<store::BackupFile> backupFiles(const DiaryService& service);

}  // namespace kumipo::service
