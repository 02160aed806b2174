#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "model/diary.h"
#include "store/workbook_file.h"
#include "store/xls/workbook.h"

// The diary sheet of the workbook and the typed diary: reading the records,
// choosing the row of a save, writing one day, keeping the rows in date order.
namespace kumipo::store {

// The sheet that holds the diary, and how many rows a sheet offers.
inline QString diarySheetName() { return QStringLiteral("St_Kumipo"); }
inline constexpr int kSheetRows = 65536;

// The message shown when the sheet can take no more records.
QString capacityMessageText();

using model::DiaryStatus;

// The diary of a sheet. Column A alone decides which rows are records: rows
// 1, 2, ... up to the row before the first whose A cell is empty (a text of
// length 0 is empty; a blank or a zero is not). When all 65,536 rows hold a
// record the sheet is full and no record is taken (the diary shows empty and
// takes no save).
struct SheetDiary {
  model::Diary diary;
  bool full = false;
  FileSignature signature;  // of the file it was read from (readDiary)
};
SheetDiary diaryFromSheet(const xls::Sheet& sheet);

// Reads the workbook at path and its diary sheet. Raises KumipoError with the
// message for the user when the file is missing or unreadable or has no
// diary sheet.
SheetDiary readDiary(const QString& path);

// One day as a save writes it: the day (none leaves column A empty), the
// weight and body fat (none is not measured and leaves its cell empty), the
// two calorie levels (0, 1, 2), the two comments and the photo's file name
// (empty when the day has no photo).
struct DayEntry {
  std::optional<DayNumber> day;
  std::optional<double> weight, fat;
  int calIn = 1, calOut = 1;
  QString commentIn, commentOut, photoName;
};

// Where a save writes: the row, and the LastRow after it.
struct TargetRow {
  int row = 0;
  int lastRow = 0;
};

// The row a save writes. sameRow is the row (from 1) of the day's record when
// it has one. Returns nothing when the sheet is full (the capacity message is
// the caller's to show). Raises KumipoError when the diary was not loaded at
// start-up, so LastRow cannot be trusted, and when sameRow lies outside the
// records.
std::optional<TargetRow> chooseTargetRow(DiaryStatus status, int lastRow, std::optional<int> sameRow,
                                         const QString& workbookPath);

// A day to write and the row (from 1) it goes into.
struct RowEntry {
  int row = 0;
  DayEntry entry;
};

// A workbook opened for a save: what it holds, the signature of the file as
// read, and the file's bytes (a save builds the new file in their memory).
// Raises like readDiary. Bytes this process has read or written whole before
// cannot fail to read: their sheets are read only when needed (sheetsPending;
// diaryOf and writeDays read them), and book holds writtenByUs alone until
// then.
struct OpenWorkbook {
  xls::Workbook book;
  FileSignature signature;
  QByteArray bytes;
  bool sheetsPending = false;
};
OpenWorkbook openWorkbook(const QString& path);
// The same for bytes already read from the file at path.
OpenWorkbook openWorkbookBytes(const QString& path, const QByteArray& bytes);
// The diary the opened workbook holds.
SheetDiary diaryOf(const OpenWorkbook& open);

// Writes each entry into its row of the opened workbook, sorts rows
// 1..lastRow by column A (whole rows, stable, every column moves with its row)
// and replaces the file once, atomically. Kinds of the written cells: A date
// text becomes a date; B and C decimal text a number ("0" and "" empty the
// cell, other text stays text); D and E are numbers; F to H stay text.
// beforeReplace runs once the new file is ready, just before it replaces the
// old one (a save that spans other files puts them in place there). The file
// is replaced through replaceWorkbookFile (the original of a foreign workbook
// kept, a backup of the file replaced); a file that another program wrote
// since it was opened is not replaced (KumipoError). replaced tells what the
// replacement did. Returns the diary as saved: the rows 1..lastRow-1. Raises
// KumipoError and leaves the file as it was when anything fails. Afterwards
// open describes the file written; after a failure it serves no further save.
model::Diary writeDays(OpenWorkbook& open, const QString& path, const std::vector<RowEntry>& rows, int lastRow,
                       const std::function<void()>& beforeReplace, WorkbookReplaced* replaced);
// The same, with diary the records of rows 1..LastRow-1 as the opened file
// holds them, made the records as saved. A day that goes into its own row
// changes its one record (an added day adds it); any other save replaces
// them all. diary is left as it was when the save fails.
void writeDays(OpenWorkbook& open, const QString& path, const std::vector<RowEntry>& rows, int lastRow,
               const std::function<void()>& beforeReplace, WorkbookReplaced* replaced, model::Diary& diary);

// Whether a workbook file reads as a diary (a sheet "St_Kumipo"); raises
// KumipoError naming the file when it does not; else what it holds.
struct DiaryFileSummary {
  int records = 0;        // rows before the first empty cell in column A
  double newestDay = -1;  // the latest date of column A; -1 when none
};
DiaryFileSummary summarizeDiaryFile(const QString& path);
// The summaries of several files, read side by side on the machine's cores;
// nothing for a file that does not read as a diary. A file read before in
// this process with the same size and modification time is not read again.
std::vector<std::optional<DiaryFileSummary>> summarizeDiaryFiles(const std::vector<QString>& paths);
// The same, handing each summary to each(index, summary) as soon as it is
// read, from whichever thread read it, in no particular order. Files not yet
// started when *stop turns true are not read. Returns when every file started
// is done.
using SummaryAnswer = std::function<void(std::size_t, std::optional<DiaryFileSummary>)>;
void summarizeDiaryFiles(const std::vector<QString>& paths, const SummaryAnswer& each,
                         const std::atomic<bool>* stop = nullptr);

// The name of the copy of a foreign workbook kept before the first save.
QString originalCopyPath(const QString& workbookPath);

}  // namespace kumipo::store
