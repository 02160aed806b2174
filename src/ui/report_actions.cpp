#include "ui/report_actions.h"

#include <QPrintDialog>
#include <QPrinter>
#include <optional>

#include "core/date_text.h"
#include "platform/dialogs.h"
#include "report/report.h"
#include "service/diary_service.h"

namespace kumipo::ui {

namespace {

// Asks for the report's period: the whole diary or the graph's range. An
// empty diary has no whole to speak of; its report covers the graph's range.
std::optional<report::ReportRequest> askPeriod(const service::DiaryService& service, const graph::GraphInputs& graph) {
  const QString range =
      QStringLiteral("グラフの期間（%1～%2）")
          .arg(formatDateText(static_cast<double>(graph.firstDay)), formatDateText(static_cast<double>(graph.lastDay)));
  const int answer = platform::dialogs().choose(QStringLiteral("レポートの期間を選んでください。"),
                                                {QStringLiteral("日記全体"), range});
  if (answer < 0) return std::nullopt;
  report::Period period{graph.firstDay, graph.lastDay};
  if (answer == 0) {
    if (const std::optional<report::Period> whole = report::wholeDiary(service.diary())) period = *whole;
  }
  return report::reportRequest(graph, period.from, period.to);
}

}  // namespace

bool showPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer);
  dialog.setWindowTitle(QStringLiteral("印刷"));
  return dialog.exec() == QDialog::Accepted;
}

bool saveReportPdfClicked(const service::DiaryService& service, const graph::GraphInputs& graph) {
  const QString path = platform::dialogs().saveFile(QStringLiteral("PDF保存"), QStringLiteral("PDFファイル (*.pdf)"),
                                                    QStringLiteral("Kumipo_report.pdf"));
  if (path.isEmpty()) return false;
  const std::optional<report::ReportRequest> request = askPeriod(service, graph);
  if (!request) return false;
  // A failure ends the action in the standard error box, as every failure does.
  report::writeReportPdf(path, service.state(), *request);
  return true;
}

bool printReportClicked(const service::DiaryService& service, const graph::GraphInputs& graph,
                        const AskPrinter& askPrinter) {
  const std::optional<report::ReportRequest> request = askPeriod(service, graph);
  if (!request) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("クミポ 記録レポート"));
  if (!askPrinter(printer)) return false;
  report::printReport(printer, service.state(), *request);
  return true;
}

}  // namespace kumipo::ui
