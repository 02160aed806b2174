#pragma once

#include <cstring>

// The saves that the crash-safety test interrupts. The parent lays out the
// program folder (a diary whose newest day has a photo); the child process
// starts the real main window on it, makes the scenario's edits through the
// widgets, saves the day (or restores a backup, or imports a CSV file) and
// then the graph settings.
namespace kumipo::reliability {

// The diary the program folder starts with: kDiaryDays consecutive days from
// kFirstDay (a date serial), the newest of them with a photo.
inline constexpr int kDiaryDays = 400;
inline constexpr double kFirstDay = 39448;  // 2008/01/01
inline constexpr double kNewestDay = kFirstDay + kDiaryDays - 1;

struct CrashScenario {
  const char* name;
  double today;          // the clock's day: the newest day (a record) or a later one (none)
  const char* weight;    // typed into the weight edit
  const char* comment;   // typed into the intake comment
  bool pickPhoto;        // a new photo is picked (else the day's photo stays)
  bool clearPhoto;       // the photo is cleared: the save deletes the day's file
  bool foreignBook;      // the workbook was written by another program
  bool restore = false;  // the newest backup is restored instead of a day saved
  bool import = false;   // kImportFile is imported (the file's days taken) instead
};

// The backup that the restore scenario finds: the diary as it was some days
// earlier, without photos.
inline constexpr int kBackupDays = kDiaryDays - 3;
inline constexpr const char* kBackupName = "Bk_Kumipo_20090201_101500.xls";

// The CSV file that the import scenario reads; the parent writes it beside the
// picture. Its days: kImportNewDays after the newest day, and a few days of the
// diary with another weight and comment (the newest day among them, whose
// photo the import must keep, as the file has no photo column).
inline constexpr const char* kImportFile = "import.csv";
inline constexpr int kImportNewDays = 3;
inline constexpr int kImportChangedDays[] = {0, 150, kDiaryDays - 1};

inline constexpr CrashScenario kCrashScenarios[] = {
    {"overwrite-with-new-photo", kNewestDay, "63.2", "上書き\n二行目", true, false, false},
    {"append-with-photo", kNewestDay + 2, "61.9", "新しい日", true, false, false},
    {"overwrite-clearing-photo", kNewestDay, "64.0", "写真なし", false, true, false},
    {"first-save-of-foreign-book", kNewestDay + 1, "60.5", "", true, false, true},
    {"restore-backup", kNewestDay, "", "", false, false, false, true},
    {"import-csv-taking-the-file", kNewestDay, "", "", false, false, false, false, true},
};

inline const CrashScenario* findCrashScenario(const char* name) {
  for (const CrashScenario& s : kCrashScenarios)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

}  // namespace kumipo::reliability
