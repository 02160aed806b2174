#pragma once

#include <QByteArray>

#include "store/diary_csv.h"
#include "store/diary_sheet.h"
#include "store/imports/import_file.h"

namespace kumipo::testing {

// A file's bytes read and planned into the loaded diary, weights in kilograms.
inline store::DiaryImport importOf(const MainState& state, const QByteArray& bytes) {
  return store::planDiaryImport(state, imports::readImportBytes(bytes, {}), {model::WeightUnit::Kg, std::nullopt});
}

// Writes a planned import as one save, opening the workbook for it.
inline int saveImport(MainState& state, const store::DiaryImport& import, model::OnConflict onConflict) {
  store::OpenWorkbook open = store::openWorkbook(state.paths.XlsPath);
  return store::saveImport(state, open, import, onConflict);
}

}  // namespace kumipo::testing
