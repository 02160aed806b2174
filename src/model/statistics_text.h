#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "model/statistics.h"

// The statistics as the diary shows them in words and figures: the analysis
// page's grid and the printed report read the same texts.
namespace kumipo::model {

// The row captions of a measure's statistics (最初, 最後, .. 目標の予測).
const QStringList& statisticRowCaptions();

// The cells of a measure's column, one per caption; decimals is the number
// of decimals the diet plan gives the measure.
QStringList statisticCells(const MeasureStatistics& m, int decimals);

// "記録のある日 n日 ／ 期間の日数 m日（from〜to）"
QString statisticsSummary(const Statistics& s);

// The decimals of a measure by the diet plan's choice: 0 one place, 1 two.
int planDecimals(int choice);

// A number with a fixed count of decimals, "." as the point whatever the
// locale; a value that rounds to zero never shows a minus sign.
QString fixedNumber(double v, int decimals, bool sign = false);
// The same, or "－" for nothing.
QString fixedNumber(const std::optional<double>& v, int decimals, bool sign = false);

// The text "－" the analysis shows for a figure it does not have.
QString noFigure();

}  // namespace kumipo::model
