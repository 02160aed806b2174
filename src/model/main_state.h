#pragma once

#include <QString>
#include <QStringList>

#include "model/body.h"
#include "model/diary.h"
#include "model/diet_plan.h"
#include "model/graph_settings.h"

namespace kumipo {

// The file paths of the program folder. Every path is built from the folder of
// the running program, never from the working directory.
struct Paths {
  QString IniPath;
  QString XlsPath;
  QString PictureDir;  // ends with the separator
  QString BkGrndDir;   // ends with the separator
  QString BoxingDir;   // ends with the separator
  QString HelpDir;     // ends with the separator

  // folder must end with a path separator.
  static Paths fromFolder(const QString& folder) {
    return Paths{folder + QStringLiteral("Kumipo.ini"),  folder + QStringLiteral("Bk_Kumipo.xls"),
                 folder + QStringLiteral("Picture/"),    folder + QStringLiteral("BkGrnd/"),
                 folder + QStringLiteral("BoxingGame/"), folder + QStringLiteral("Help/")};
  }
};

using model::DiaryStatus;

// All state of the main window: the settings, the diary and what the graph
// hands from one drawing step to the next.
struct MainState {
  // The two sections of the settings file, as read at start-up and changed
  // since by the graph-settings tab and the diet-plan dialog.
  model::GraphSettings graph;
  model::DietPlan dietPlan;
  // The section Body of the settings file: the height.
  model::BodySettings body;

  Paths paths;

  // The diary as loaded at start-up and after each save.
  model::Diary diary;
  DiaryStatus diaryStatus = DiaryStatus::NotLoaded;

  // Body-shape level noted at start-up.
  int BeforeLevel = 0;
};

}  // namespace kumipo
