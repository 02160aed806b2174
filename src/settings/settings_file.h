#pragma once

#include <QString>
#include <optional>

#include "model/body.h"
#include "model/diet_plan.h"
#include "model/graph_settings.h"

namespace kumipo::settings {

// Both sections of the settings file.
struct Settings {
  model::GraphSettings graph;  // section Graph
  model::DietPlan dietPlan;    // section Establish
  model::BodySettings body;    // section Body
};

// Reads both sections, each key once from the key table. A missing key gives
// an empty text, or the key's default for a whole number (0; 1 for TrendVis
// and GoalVis, so a file written before they existed shows both lines); an
// empty value or one that is no whole number reads as that default and keeps
// its text. Raises KumipoError with the failure's own message when the file
// cannot be read (the caller turns it into the fatal stop).
Settings readSettings(const QString& fileName);

// Write every key of section Graph (the eleven keys, then TrendVis and
// GoalVis) / of section Establish, in the table's order, each as the text the
// value holds, in one atomic replacement of the file (all keys or none). On
// failure the file stays as it was and KumipoError tells the user why
// (settingsNotSavedMessage of the reason).
void writeGraphSettings(const model::GraphSettings& graph, const QString& fileName);
void writeDietPlan(const model::DietPlan& plan, const QString& fileName);
// Writes section Body (Height), a section of its own after the others, so the
// bytes of Graph and Establish stay as they are.
void writeBodySettings(const model::BodySettings& body, const QString& fileName);

// The message for a settings save that failed, its reason on the next line.
QString settingsNotSavedMessage(const QString& reason);

}  // namespace kumipo::settings
