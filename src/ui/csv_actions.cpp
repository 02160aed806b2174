#include "ui/csv_actions.h"

#include "app/diary_files.h"
#include "app/diary_service.h"
#include "core/date_text.h"
#include "core/errors.h"
#include "platform/dialogs.h"
#include "ui/import_preview_dialog.h"

namespace kumipo::ui {

namespace {

QString csvFilter() { return QStringLiteral("CSVファイル (*.csv);;すべてのファイル (*)"); }

}  // namespace

bool exportCsvClicked(const app::DiaryService& service, store::DayRange graphRange) {
  auto& dialogs = platform::dialogs();
  const QString path = dialogs.saveFile(QStringLiteral("CSV書き出し"), csvFilter(), QStringLiteral("Kumipo.csv"));
  if (path.isEmpty()) return false;
  const QString range = QStringLiteral("グラフの期間（%1～%2）")
                            .arg(formatDateText(static_cast<double>(graphRange.from)),
                                 formatDateText(static_cast<double>(graphRange.to)));
  const int answer =
      dialogs.choose(QStringLiteral("書き出す範囲を選んでください。"), {QStringLiteral("日記全体"), range});
  if (answer < 0) return false;
  const app::Outcome written =
      app::exportDiaryCsv(service, path, answer == 1 ? std::optional(graphRange) : std::nullopt);
  // A failure ends the action in the standard error box, as every failure does.
  if (written.kind == app::Outcome::Kind::Failed) throw KumipoError(written.message);
  return true;
}

std::optional<csv::OnConflict> showImportPreview(const store::DiaryImport& import) {
  ImportPreviewDialog dialog(import.plan);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.onConflict();
}

bool importCsvClicked(app::DiaryService& service, const ImportPreview& preview) {
  auto& dialogs = platform::dialogs();
  const QString path = dialogs.openFile(
      QStringLiteral("CSV読み込み"), QStringLiteral("CSV・テキストファイル (*.csv *.txt *.tsv);;すべてのファイル (*)"));
  if (path.isEmpty()) return false;
  const store::DiaryImport import = app::planCsvImport(service, path);
  if (!import.refusal.isEmpty()) {
    dialogs.showMessage(import.refusal);
    return false;
  }
  const std::optional<csv::OnConflict> answer = preview(import);
  if (!answer) return false;
  const app::Outcome saved = service.importCsv(import, *answer);
  // A failure ends the action in the standard error box, as every failure does.
  if (saved.kind == app::Outcome::Kind::Failed) throw KumipoError(saved.message);
  if (!saved.warning.isEmpty()) dialogs.showMessage(saved.warning);
  return saved.isSaved();
}

}  // namespace kumipo::ui
