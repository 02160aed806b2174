#pragma once

#include <QString>
#include <optional>

#include "core/main_state.h"
#include "store/spreadsheet.h"
#include "store/workbook_file.h"

namespace kumipo::store {

class SaveTransaction;

// The sheet that holds the diary, and how many rows a sheet offers.
inline QString diarySheetName() { return QStringLiteral("St_Kumipo"); }
inline constexpr int kSheetRows = 65536;

// The capacity message (CustomMessage code 0).
QString capacityMessageText();

// Whether a workbook file reads as a diary (a sheet "St_Kumipo"); raises
// KumipoError naming the file when it does not; else what it holds.
struct DiaryFileSummary {
  int records = 0;        // rows before the first empty cell in column A
  double newestDay = -1;  // the latest date of column A; -1 when none
};
DiaryFileSummary summarizeDiaryFile(const QString& path);

// One day's record as the entry tab hands it over: the day as date text, the
// weight and body-fat texts as typed, the two calorie levels (0, 1, 2), the
// two comments and the photo's file name (empty when the day has no photo).
struct DiaryRecord {
  QString DateText, Weight, Fat;
  int CalIn = 1, CalOut = 1;
  QString ComeIn, ComeOut, PhotoName;
};

// The diary operations on the workbook. They work on state.paths.XlsPath,
// state.LastRow, state.DiaryTable and state.diaryStatus, through sheet.
class DiaryStore {
 public:
  DiaryStore(MainState& state, Spreadsheet& sheet);

  // Opens the workbook, binds the diary sheet and turns alerts off. A failure
  // is dropped silently; the next step that needs the workbook raises.
  void OpenExcelDate();
  // Sets LastRow from column A: 0 when A1 is empty, else the first row whose
  // A is empty (only a text of length 0 is empty). When all 65,536 rows are
  // filled: the capacity message, LastRow kept, diaryStatus = Full.
  void GetExcelLastRow();
  // Loads DiaryTable (rows 1..LastRow-1, columns A..H); nothing when LastRow
  // is 0.
  void SetExcelArray();
  // Ends the connection (unsaved changes are dropped) and turns alerts on.
  void CloseExcelDate();
  // Shows the message of Code; 0 is the capacity message.
  void CustomMessage(int Code);

  // True when the day of dateText has a row; row is that row (0 otherwise).
  // Compares DiaryTable column 1 as values: a date cell by the day, a text
  // cell by its text.
  bool CheckSameDate(const QString& dateText, int& row) const;

  // Target-row choice. Returns the row to write, or std::nullopt after telling
  // the user why not (the capacity message when the sheet is full). Raises
  // KumipoError when the diary was not loaded at start-up (LastRow can't be
  // trusted). An appended row raises LastRow by one (0 becomes 2).
  std::optional<int> ChooseTargetRow(bool sameDate, int sameRow);

  // Writes the eight cells of row; weight or body fat "0" empties its cell.
  void WriteExcelDate(int row, const DiaryRecord& record);
  // Sorts rows 1..LastRow by date.
  void SetExcelSort();
  // Saves the workbook (the spreadsheet keeps a copy of a foreign original
  // first, and a backup of the file it replaces).
  void SaveWorkbook();

  // After OpenExcelDate in a save: raises the opening's failure when the
  // workbook no longer opens as a diary (nothing has changed then); otherwise
  // true when the file is not the one the diary in memory was last loaded
  // from or saved as (another program wrote it).
  bool WorkbookChangedElsewhere();
  // Loads LastRow and DiaryTable again from the open workbook; inside a save
  // the reloaded diary is what a failure of the save goes back to.
  void ReloadOpenWorkbook();

  // The text telling the user that backups fail and why: once per run, after
  // the first save whose backup failed; empty otherwise.
  QString TakeBackupWarning();

  // Puts a backup in place of the workbook (backups.h). The current workbook
  // is backed up first; the diary is loaded again from the restored file.
  // Raises KumipoError, with nothing changed, when the backup does not read as
  // a diary or the workbook cannot be replaced.
  void RestoreBackup(const QString& backupPath);

  // The load of start-up in one call: Open, GetExcelLastRow, SetExcelArray,
  // Close; diaryStatus = Loaded on success (Full when the sheet is full).
  // Raises like the steps do (OpenExcelDate stays silent; the first step
  // needing the workbook raises); diaryStatus is LoadFailed then.
  void LoadDiary();

  MainState& state() { return state_; }
  Spreadsheet& sheet() { return sheet_; }

 private:
  friend class SaveTransaction;
  MainState& state_;
  Spreadsheet& sheet_;
  SaveTransaction* transaction_ = nullptr;  // the save under way, if any
  FileSignature known_;                     // the file the diary in memory came from
  QString backupProblem_;                   // why the last backup failed
  bool backupWarned_ = false;               // the user was told this run
};

// Snapshot of LastRow and DiaryTable taken at a save's start; unless commit()
// is called, the destructor puts them back and ends the spreadsheet
// connection (dropping unsaved changes), so a failed save changes nothing.
// The table is not copied: SetExcelArray hands the table it replaces to the
// transaction. One transaction at a time per store.
class SaveTransaction {
 public:
  explicit SaveTransaction(DiaryStore& store);
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;
  void commit();

 private:
  friend class DiaryStore;
  DiaryStore& store_;
  int lastRow_;
  kumipo::DiaryTable table_;
  bool tableTaken_ = false;
  bool committed_ = false;
};

}  // namespace kumipo::store
