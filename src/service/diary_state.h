#pragma once

#include "model/body.h"
#include "model/diary.h"
#include "model/diet_plan.h"
#include "model/graph_settings.h"
#include "platform/program_folder.h"

namespace kumipo::service {

using model::DiaryStatus;
using platform::Paths;

// What the diary service holds: the settings in effect, the program folder's
// files and the diary as last read or saved. Windows read it through the
// service's const accessors; only the service changes it.
struct DiaryState {
  // The sections of the settings file, as read at start-up and saved since.
  model::GraphSettings graph;
  model::DietPlan dietPlan;
  model::BodySettings body;

  Paths paths;

  // The diary as loaded at start-up and after each save.
  model::Diary diary;
  DiaryStatus diaryStatus = DiaryStatus::NotLoaded;

  // Body-shape level noted at start-up.
  int beforeLevel = 0;
};

}  // namespace kumipo::service
