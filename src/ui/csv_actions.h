#pragma once

#include <functional>
#include <optional>

#include "model/main_state.h"
#include "store/diary_csv.h"

namespace kumipo::app {
class DiaryService;
}

namespace kumipo::ui {

// 「CSV書き出し」: asks for the file, then whether the whole diary or only the
// graph's range goes into it, and writes it atomically. True when a file was
// written.
bool exportCsvClicked(const app::DiaryService& service, store::DayRange graphRange);

// Shows the preview of an import and returns the user's answer: keep the
// diary's version of differing days, take the file's, or nothing (cancelled).
using ImportPreview = std::function<std::optional<csv::OnConflict>(const store::DiaryImport&)>;
std::optional<csv::OnConflict> showImportPreview(const store::DiaryImport& import);

// 「CSV読み込み」: asks for the file, shows the preview, and on the user's go
// writes the import as one save through the diary service, which tells the
// windows the diary changed. True when the diary changed.
bool importCsvClicked(app::DiaryService& service, const ImportPreview& preview = showImportPreview);

}  // namespace kumipo::ui
