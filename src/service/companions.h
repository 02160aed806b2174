#pragma once

#include <QString>
#include <optional>

#include "core/day_number.h"
#include "service/diary_state.h"

// The companion pieces beside the diary (help page, boxing game, body-shape
// viewer) and the two exchange files through which the diary tells them how
// far the user has come towards the goal.
namespace kumipo::service {

// The body-shape level 0..10 of current on the way from start to goal.
int bodyShapeLevel(double start, double goal, double current);

// The value to use for a day whose measure is 0: the newest non-zero value of
// weight (kind 0) or body fat (any other kind) recorded on or before day, else
// the diet plan's start value. Raises ConversionError for cells or plan texts
// that are not numbers.
double lastMeasuredValue(const DiaryState& s, int kind, DayNumber day);

// Replaces the file fileName by text and CR LF, only when the file exists (atomically).
// A write failure raises.
void replaceExchangeText(const QString& text, const QString& fileName);

// Start-up: the weight level into Beforedata.txt, noted as beforeLevel.
// weightText is the entry's weight, day the entry's day.
void writeStartLevel(DiaryState& s, const QString& weightText, DayNumber day);

// After a saved day has been drawn: the level (weight, or body fat when
// the graph shows body fat only) into data.txt, and the body-shape viewer started when the
// mascot is shown and the level differs from the start-up level. A measure
// that is none or 0 was not measured.
void writeLevelAfterSave(const DiaryState& s, std::optional<double> weight, std::optional<double> fat, DayNumber day);

// Opens path through the desktop shell when the file exists; nothing otherwise.
// A program named with ".exe" is looked for under this platform's name for it.
void openCompanion(const QString& path);

}  // namespace kumipo::service
