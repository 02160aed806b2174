#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <optional>

#include "core/day_number.h"
#include "graph/graph_inputs.h"
#include "service/diary_state.h"

class QPagedPaintDevice;
class QPrinter;

// The report a person takes to a health check: on A4 paper, page 1 holds the
// title, the period, the day it was made, the graph of the period drawn as
// vectors, the statistics of the period and, with a height, the BMI and the
// standard weight; the pages after it list the days of the period in a table
// whose header repeats on every page. Every page ends with "n / m".
namespace kumipo::report {

// What a report shows: the period (both days included), the day it was made
// and the graph's limit texts (the graph's range is the period).
struct ReportRequest {
  DayNumber from = 0, to = 0;
  DayNumber madeOn = 0;
  QString upperWeightText, lowerWeightText;
  QString upperFatText, lowerFatText;
};

// A request for the period with the graph's limits as the inputs give them
// and today as the day it is made.
ReportRequest reportRequest(const graph::GraphInputs& limits, DayNumber from, DayNumber to);
// The same with the limits of the stored graph settings.
ReportRequest reportRequest(const service::DiaryState& state, DayNumber from, DayNumber to);

// The days from the oldest to the newest record, or nothing for an empty diary.
struct Period {
  DayNumber from = 0, to = 0;
};
std::optional<Period> wholeDiary(const model::Diary& diary);

// Paints the report on device, one page after another (the device is made
// A4 portrait without margins first); returns the number of pages. Raises
// ConversionError when a limit text or a diary cell cannot be converted.
int paintReport(QPagedPaintDevice& device, const service::DiaryState& state, const ReportRequest& request);

// The report as a PDF document, and the same written atomically to path
// (KumipoError when it can't be).
QByteArray reportPdf(const service::DiaryState& state, const ReportRequest& request);
void writeReportPdf(const QString& path, const service::DiaryState& state, const ReportRequest& request);

// Where page 1 shows the graph (graph::graphPictureRect() scaled to the
// width of the text), in millimetres from the paper's top-left corner.
QRectF graphAreaMm();

// Prints the report on printer; returns the number of pages.
int printReport(QPrinter& printer, const service::DiaryState& state, const ReportRequest& request);

}  // namespace kumipo::report
