#include "settings/settings_file.h"

#include "core/errors.h"
#include "settings/ini_file.h"

namespace kumipo::settings {

namespace {
const QString kGraph = QStringLiteral("Graph");
const QString kEstablish = QStringLiteral("Establish");
}  // namespace

void GetIni(MainState& s, const QString& FileName) {
  const IniFile ini(FileName);
  s.WUpper = ini.ReadString(kGraph, QStringLiteral("WUpper"), QString());
  s.WDown = ini.ReadString(kGraph, QStringLiteral("WDown"), QString());
  s.FUpper = ini.ReadString(kGraph, QStringLiteral("FUpper"), QString());
  s.FDown = ini.ReadString(kGraph, QStringLiteral("FDown"), QString());
  s.GraphVis = ini.ReadInteger(kGraph, QStringLiteral("GraphVis"), 0);
  s.StartD = ini.ReadString(kGraph, QStringLiteral("StartD"), QString());
  s.EndD = ini.ReadString(kGraph, QStringLiteral("EndD"), QString());
  s.LineClW = ini.ReadInteger(kGraph, QStringLiteral("LineClW"), 0);
  s.LineClF = ini.ReadInteger(kGraph, QStringLiteral("LineClF"), 0);
  s.BckGrnd = ini.ReadInteger(kGraph, QStringLiteral("BckGrnd"), 0);
  s.KumipoVis = ini.ReadInteger(kGraph, QStringLiteral("KumipoVis"), 0);
  s.TrendVis = ini.ReadInteger(kGraph, QStringLiteral("TrendVis"), 1);
  s.GoalVis = ini.ReadInteger(kGraph, QStringLiteral("GoalVis"), 1);

  s.DStartD = ini.ReadString(kEstablish, QStringLiteral("DStartD"), QString());
  s.DStartW = ini.ReadString(kEstablish, QStringLiteral("DStartW"), QString());
  s.DStartF = ini.ReadString(kEstablish, QStringLiteral("DStartF"), QString());
  s.GoalW = ini.ReadString(kEstablish, QStringLiteral("GoalW"), QString());
  s.GoalF = ini.ReadString(kEstablish, QStringLiteral("GoalF"), QString());
  s.FloatW = ini.ReadInteger(kEstablish, QStringLiteral("FloatW"), 0);
  s.FloatF = ini.ReadInteger(kEstablish, QStringLiteral("FloatF"), 0);
}

std::optional<QString> WriteIni_Graph(const MainState& s, const QString& FileName) {
  try {
    IniFile ini(FileName);
    ini.WriteString(kGraph, QStringLiteral("WUpper"), s.WUpper);
    ini.WriteString(kGraph, QStringLiteral("WDown"), s.WDown);
    ini.WriteString(kGraph, QStringLiteral("FUpper"), s.FUpper);
    ini.WriteString(kGraph, QStringLiteral("FDown"), s.FDown);
    ini.WriteInteger(kGraph, QStringLiteral("GraphVis"), s.GraphVis);
    ini.WriteString(kGraph, QStringLiteral("StartD"), s.StartD);
    ini.WriteString(kGraph, QStringLiteral("EndD"), s.EndD);
    ini.WriteInteger(kGraph, QStringLiteral("LineClW"), s.LineClW);
    ini.WriteInteger(kGraph, QStringLiteral("LineClF"), s.LineClF);
    ini.WriteInteger(kGraph, QStringLiteral("BckGrnd"), s.BckGrnd);
    ini.WriteInteger(kGraph, QStringLiteral("KumipoVis"), s.KumipoVis);
    // Added after the eleven keys, which keep their order and bytes.
    ini.WriteInteger(kGraph, QStringLiteral("TrendVis"), s.TrendVis);
    ini.WriteInteger(kGraph, QStringLiteral("GoalVis"), s.GoalVis);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    // The settings stay in effect until the program ends; the user is told
    // they were not kept.
    return errorText(e);
  }
  return std::nullopt;
}

std::optional<QString> WriteIni_Establish(const MainState& s, const QString& FileName) {
  try {
    IniFile ini(FileName);
    ini.WriteString(kEstablish, QStringLiteral("DStartD"), s.DStartD);
    ini.WriteString(kEstablish, QStringLiteral("DStartW"), s.DStartW);
    ini.WriteString(kEstablish, QStringLiteral("DStartF"), s.DStartF);
    ini.WriteString(kEstablish, QStringLiteral("GoalW"), s.GoalW);
    ini.WriteString(kEstablish, QStringLiteral("GoalF"), s.GoalF);
    ini.WriteInteger(kEstablish, QStringLiteral("FloatW"), s.FloatW);
    ini.WriteInteger(kEstablish, QStringLiteral("FloatF"), s.FloatF);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    // The settings stay in effect until the program ends; the user is told
    // they were not kept.
    return errorText(e);
  }
  return std::nullopt;
}

QString settingsNotSavedMessage(const QString& reason) {
  return QStringLiteral("設定を保存できませんでした。\r\n") + reason;
}

}  // namespace kumipo::settings
