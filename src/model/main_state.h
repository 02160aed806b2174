#pragma once

#include <QString>
#include <QStringList>

#include "model/diary.h"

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

// All state of the main window, named as the settings keys and the diary
// readers name it. Numbers and dates travel as text and are converted where
// they are used.
struct MainState {
  // Graph settings (section Graph).
  QString WUpper, WDown, FUpper, FDown;
  int GraphVis = 0;
  QString StartD, EndD;
  int LineClW = 0, LineClF = 0;
  int BckGrnd = 0;
  int KumipoVis = 0;
  // Trend lines and goal lines of the graph: 1 shown, 0 hidden.
  int TrendVis = 1, GoalVis = 1;

  // Diet plan (section Establish).
  QString DStartD, DStartW, DStartF, GoalW, GoalF;
  int FloatW = 0, FloatF = 0;

  Paths paths;

  // The diary as loaded at start-up and after each save.
  model::Diary diary;
  DiaryStatus diaryStatus = DiaryStatus::NotLoaded;

  // Body-shape level noted at start-up.
  int BeforeLevel = 0;
};

}  // namespace kumipo
