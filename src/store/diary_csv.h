#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "model/day_record.h"
#include "model/import_plan.h"
#include "model/main_state.h"
#include "store/diary_sheet.h"
#include "store/imports/import_file.h"

namespace kumipo::store {

// The diary's records as typed day records, with the sheet row of each. A row
// whose date cell does not read as a day is left out (and left alone).
struct DiaryDays {
  std::vector<model::DayRecord> records;
  std::vector<int> rows;  // sheet row of records[i]
};
DiaryDays diaryDays(const MainState& state);

// The entry the save writes for a day record.
struct DayEntry;
DayEntry dayEntryFor(const model::DayRecord& record);

// A range of days, both ends included.
struct DayRange {
  DayNumber from = 0;
  DayNumber to = 0;
};

// The diary (or the days of range) as a CSV file.
QByteArray diaryCsv(const MainState& state, std::optional<DayRange> range = std::nullopt);
// Writes diaryCsv to path atomically; raises KumipoError when it can't, or
// when the diary was not loaded (a full sheet included).
void exportDiaryCsv(const MainState& state, const QString& path, std::optional<DayRange> range = std::nullopt);

// An import read and compared with the diary. When refusal is not empty the
// file is refused with that text and nothing may be written.
struct DiaryImport {
  QString refusal;
  model::ImportPlan plan;
  DiaryDays days;
};

// Plans the import of a file read for it into the loaded diary, with what the
// person chose for what the file leaves open (the unit of its weights, whose
// readings). A refused file, a choice still missing, or more new days than
// the sheet can take is refused; a diary that was not loaded raises
// KumipoError.
DiaryImport planDiaryImport(const MainState& state, const imports::ReadFile& file, const model::ImportChoice& choice);

// The refusals of a file that leaves the unit or the person open.
QString unitMissingText();
QString memberMissingText(const QStringList& members);

// The refusal of an import whose workbook another program wrote after the
// diary was loaded; the diary has been read again by then.
QString changedElsewhereBeforeImportText();

// Writes the import as one save of the workbook (the same save a day's record
// goes through) into the workbook opened for it, and puts the saved diary
// into state. Photos are not touched. Nothing is written when the import
// changes nothing. Raises like a day's save; the diary is then as it was.
// Returns the number of records written; replaced tells what the
// replacement of the file did.
int saveImport(MainState& state, OpenWorkbook& open, const DiaryImport& import, model::OnConflict onConflict,
               WorkbookReplaced* replaced = nullptr);

}  // namespace kumipo::store
