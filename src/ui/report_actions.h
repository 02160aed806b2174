#pragma once

#include <functional>

#include "graph/graph_inputs.h"

class QPrinter;

namespace kumipo::service {
class DiaryService;
}

namespace kumipo::ui {

// Shows the print dialog for printer; true when the user chose to print.
using AskPrinter = std::function<bool(QPrinter&)>;
bool showPrintDialog(QPrinter& printer);

// 「PDF保存」: asks for the file, then whether the report covers the whole
// diary or the graph's range (as for the CSV export), and writes the PDF
// atomically. graph gives the limits and the range. True when a file was
// written.
bool saveReportPdfClicked(const service::DiaryService& service, const graph::GraphInputs& graph);

// 「印刷」: asks for the period, then shows the print dialog and prints the
// report. True when it was printed.
bool printReportClicked(const service::DiaryService& service, const graph::GraphInputs& graph,
                        const AskPrinter& askPrinter = showPrintDialog);

}  // namespace kumipo::ui
