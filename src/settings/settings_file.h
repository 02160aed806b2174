#pragma once

#include <QString>
#include <optional>

#include "model/main_state.h"

namespace kumipo::settings {

// Reads both sections of the settings file into the state fields, in the key
// order of the file's layout; a missing key or an empty value gives "" for a
// text and 0 for an integer (1 for TrendVis and GoalVis, so a file written
// before they existed shows both). Raises KumipoError with the failure's own message
// when the file cannot be read (the caller turns it into the fatal stop).
void GetIni(MainState& s, const QString& FileName);

// Write the keys of section Graph (the eleven keys, then TrendVis and GoalVis)
// / the seven keys of section
// Establish from the state fields, in one atomic replacement of the file
// (all keys or none). On failure the file stays as it was, the state fields
// keep their values, and the reason is returned for the window to show.
std::optional<QString> WriteIni_Graph(const MainState& s, const QString& FileName);
std::optional<QString> WriteIni_Establish(const MainState& s, const QString& FileName);

// The message for a settings save that failed, its reason on the next line.
QString settingsNotSavedMessage(const QString& reason);

}  // namespace kumipo::settings
