/*
 * Carries settings between one settings file and the model structures, driven by tables that pair
 * a key name with a member pointer. Reading opens the file once and fills three structures from
 * it. A write opens the file afresh, sets the keys of its own section in memory and saves once at
 * the end, so other sections, comments and unknown keys are carried over from the disk as they are
 * then. The member's type picks the conversion.
 */
#include "settings/settings_file.h"

#include <type_traits>
#include <variant>

#include "core/errors.h"
#include "core/number_text.h"
#include "settings/ini_file.h"

namespace kumipo::settings {

namespace {

// One key of a section: its name, the member that holds it (whose type is
// the key's kind: a number text, a date text or a whole number) and, for a
// whole number, the value a missing key reads as. Texts default to "".
template <typename Section>
struct Key {
  const char* name;
  std::variant<model::NumberSetting Section::*, model::DateSetting Section::*, model::IntSetting Section::*> member;
  int defaultValue = 0;
};

using model::DietPlan;
using model::GraphSettings;

// The keys in the order in which they are read and written.
const Key<GraphSettings> kGraphKeys[] = {
    {"WUpper", &GraphSettings::upperWeightLimit},
    {"WDown", &GraphSettings::lowerWeightLimit},
    {"FUpper", &GraphSettings::upperFatLimit},
    {"FDown", &GraphSettings::lowerFatLimit},
    {"GraphVis", &GraphSettings::shownSeries},
    {"StartD", &GraphSettings::firstDay},
    {"EndD", &GraphSettings::lastDay},
    {"LineClW", &GraphSettings::weightLineColor},
    {"LineClF", &GraphSettings::fatLineColor},
    {"BckGrnd", &GraphSettings::background},
    {"KumipoVis", &GraphSettings::mascotHidden},
    // Added after the eleven keys, which keep their order and bytes.
    {"TrendVis", &GraphSettings::trendLines, 1},
    {"GoalVis", &GraphSettings::goalLines, 1},
};

// IniFile adds a missing key after the last key line of its section, so a section written for the
// first time comes out in the order of this table.
const Key<DietPlan> kDietPlanKeys[] = {
    {"DStartD", &DietPlan::startDay},   {"DStartW", &DietPlan::startWeight}, {"DStartF", &DietPlan::startFat},
    {"GoalW", &DietPlan::goalWeight},   {"GoalF", &DietPlan::goalFat},       {"FloatW", &DietPlan::weightDecimals},
    {"FloatF", &DietPlan::fatDecimals},
};

const Key<model::BodySettings> kBodyKeys[] = {
    {"Height", &model::BodySettings::height},
};

const QString kGraph = QStringLiteral("Graph");
const QString kEstablish = QStringLiteral("Establish");
const QString kBody = QStringLiteral("Body");

template <typename Section, size_t N>
Section readSection(const IniFile& ini, const QString& section, const Key<Section> (&keys)[N]) {
  Section values;
  for (const Key<Section>& key : keys) {
    const std::optional<QString> text = ini.value(section, QString::fromLatin1(key.name));
    // The lambda is compiled once for each member type the variant can hold; the branch must be
    // "if constexpr" because the text settings are built from a text alone, without a number.
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(values.*member)>;
          if constexpr (std::is_same_v<Value, model::IntSetting>) {
            if (!text) {
              values.*member = model::IntSetting(key.defaultValue);
            } else {
              // The text is stored beside the number, since writeSection writes text() back. With
              // a default of 1, "TrendVis=" gives 1 with an empty text, while "TrendVis=0" gives
              // 0.
              values.*member = model::IntSetting(*text, text->isEmpty() ? key.defaultValue : iniStrToInt(*text));
            }
          } else {
            values.*member = Value(text.value_or(QString()));
          }
        },
        key.member);
  }
  return values;
}

template <typename Section, size_t N>
void writeSection(const Section& values, const QString& fileName, const QString& section,
                  const Key<Section> (&keys)[N]) {
  // Opening the file is inside the try too, so a failed read reaches the user as a failed save. An
  // exception before save() leaves the disk untouched, as setValue changes memory only.
  try {
    IniFile ini(fileName);
    for (const Key<Section>& key : keys) {
      std::visit([&](auto member) { ini.setValue(section, QString::fromLatin1(key.name), (values.*member).text()); },
                 key.member);
    }
    ini.save();
  } catch (const std::exception& e) {
    throw KumipoError(settingsNotSavedMessage(errorText(e)));
  }
}

}  // namespace

Settings readSettings(const QString& fileName) {
  // One IniFile serves all three sections, so they come from the same state of the file. Its
  // errors pass through without the "not saved" wording.
  const IniFile ini(fileName);
  return Settings{readSection(ini, kGraph, kGraphKeys), readSection(ini, kEstablish, kDietPlanKeys),
                  readSection(ini, kBody, kBodyKeys)};
}

void writeGraphSettings(const model::GraphSettings& graph, const QString& fileName) {
  writeSection(graph, fileName, kGraph, kGraphKeys);
}

void writeDietPlan(const model::DietPlan& plan, const QString& fileName) {
  writeSection(plan, fileName, kEstablish, kDietPlanKeys);
}

void writeBodySettings(const model::BodySettings& body, const QString& fileName) {
  writeSection(body, fileName, kBody, kBodyKeys);
}

QString settingsNotSavedMessage(const QString& reason) {
  return QStringLiteral("設定を保存できませんでした。\r\n") + reason;
}

}  // namespace kumipo::settings
