// CSV export and import over the diary workbook: the import is one save of
// the workbook, as a day's save is, and changes nothing when it fails.

#include <gtest/gtest.h>

#include <QDir>
#include <cstring>

#include "apply_import.h"
#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/diary_csv.h"
#include "store/diary_sheet.h"
#include "store/imports/import_file.h"
#include "store_imports.h"
#include "store_test_support.h"
#include "test_doubles.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;
using xls::Value;

// A fault hook that fails only at the step named before-rename and lets all others pass. The names
// are compared with strcmp because == would compare the pointers.
void failBeforeRename(const char* step) {
  if (std::strcmp(step, "before-rename") == 0) throw KumipoError(QStringLiteral("ディスクがいっぱいです。"));
}

class DiaryCsvTest : public ::testing::Test {
 protected:
  // The paths are derived from the folder, which is declared before state and therefore exists by
  // the time this body runs.
  DiaryCsvTest() { state.paths = platform::Paths::fromFolder(folder.path()); }
  QString path() const { return state.paths.xlsPath; }

  TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  kumipo::testing::LoadedDiary state;

  // The start-up load, as the diary service does it.
  void load() {
    // Reads the workbook afresh and replaces the diary and its status, so a test has to call it
    // again after rewriting the file.
    SheetDiary loaded = readDiary(path());
    state.diary = std::move(loaded.diary);
    // A full sheet is still loaded; only the status tells it apart.
    state.diaryStatus = loaded.full ? DiaryStatus::Full : DiaryStatus::Loaded;
  }
};

TEST_F(DiaryCsvTest, ImportIsOneSaveOfTheWorkbookAndLeavesPhotosAlone) {
  // A workbook written by another program: the save keeps its original first.
  writeForeignDiary(path(), {record(day(2024, 1, 1), 70), record(day(2024, 1, 3), 69)});
  folder.write("Picture/20240101.bmp", "BM-photo");
  load();

  const QByteArray file =
      "日付,体重,体脂肪率,摂取カロリー,消費カロリー,コメント(摂取),コメント(消費),写真\r\n"
      "2024/01/03,68.5,21.5,ふつう,多い,\"朝：パン\r\n夜：鍋\",歩いた,20240103.bmp\r\n"  // differs in weight
      "2023/12/31,71,,多い,少ない,\"大晦日, \"\"そば\"\"\",,\r\n";                       // new, before the rest
  for (const auto onConflict : {model::OnConflict::Keep, model::OnConflict::Replace}) {
    const bool replace = onConflict == model::OnConflict::Replace;
    SCOPED_TRACE(replace ? "replace" : "keep");
    // Each pass starts from the same foreign workbook. The copy of the original is deleted as
    // well, or the second pass could be satisfied by the one left from the first.
    writeForeignDiary(path(), {record(day(2024, 1, 1), 70), record(day(2024, 1, 3), 69)});
    QFile::remove(originalCopyPath(path()));
    load();
    // Read just before the save, to be compared with the copy of the original afterwards.
    const QByteArray foreign = readFile(path());

    const DiaryImport import = kumipo::testing::importOf(state, file);
    ASSERT_TRUE(import.refusal.isEmpty());
    EXPECT_EQ(import.plan.newDays.size(), 1u);
    EXPECT_EQ(import.plan.differing.size(), 1u);
    // The result counts the days written: the new one alone with Keep, the new and the differing
    // one with Replace.
    EXPECT_EQ(kumipo::testing::saveImport(state, import, onConflict), replace ? 2 : 1);

    EXPECT_EQ(readFile(originalCopyPath(path())), foreign);
    EXPECT_EQ(readFile(folder.file("Picture/20240101.bmp")), QByteArray("BM-photo"));
    // The file names a photo for 3 January, but only the name is imported; no picture may appear
    // in the folder.
    EXPECT_EQ(QDir(folder.file("Picture")).entryList(QDir::Files).size(), 1);
    const xls::Sheet s = readDiarySheet(path());
    // The sheet has no header row and stays in date order, so the new day of 2023 takes row 0 and
    // moves the two existing days down by one.
    EXPECT_EQ(s.cell(0, 0), Value::date(day(2023, 12, 31)));
    EXPECT_EQ(s.cell(0, 1), Value::num(71));
    EXPECT_TRUE(s.cell(0, 2).isEmpty());
    // Levels are stored as numbers: 多い in the intake column becomes 2 and 少ない in the other becomes
    // 0.
    EXPECT_EQ(s.cell(0, 3), Value::num(2));
    EXPECT_EQ(s.cell(0, 4), Value::num(0));
    EXPECT_EQ(s.cell(0, 5), Value::str(QStringLiteral("大晦日, \"そば\"")));
    EXPECT_EQ(s.cell(1, 0), Value::date(day(2024, 1, 1)));
    // 3 January has moved to row 2. Its weight is the file's 68.5 when replaced and the diary's 69
    // when kept.
    EXPECT_EQ(s.cell(2, 1), Value::num(replace ? 68.5 : 69));
    EXPECT_EQ(s.cell(2, 7), Value::str(QStringLiteral("20240103.bmp")));
    // The loaded diary is the saved one.
    EXPECT_EQ(state.diary.lastRow(), 4);
    // The state after the save must equal the plan applied to the days it was made from, so no
    // reload is needed to see the result.
    EXPECT_EQ(diaryDays(state.diary).records,
              kumipo::testing::applyImport(import.days.records, import.plan, onConflict));
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DiaryCsvTest, AFailedImportChangesNeitherFileNorState) {
  writeDiary(path(), {record(day(2024, 1, 1)), record(day(2024, 1, 9))});
  load();
  const QByteArray before = readFile(path());
  const model::Diary diaryBefore = state.diary;
  // One new day and one that differs, so with Replace a save that got through would change both
  // the row count and an existing row.
  const DiaryImport import = kumipo::testing::importOf(state, "2024/01/05,60\n2024/01/01,61\n");

  platform::setFaultHook(failBeforeRename);
  EXPECT_THROW(kumipo::testing::saveImport(state, import, model::OnConflict::Replace), KumipoError);
  // The hook is cleared right after the save. EXPECT_THROW lets the test go on even when it fails,
  // so the hook does not stay set for later tests.
  platform::setFaultHook(nullptr);
  EXPECT_EQ(readFile(path()), before);
  EXPECT_EQ(state.diary.lastRow(), 3);
  // The diary in memory must be untouched too, or it would show days the workbook does not have.
  EXPECT_EQ(state.diary, diaryBefore);
}

TEST_F(DiaryCsvTest, AFileBeyondTheSheetsCapacityIsRefusedBeforeAnythingIsWritten) {
  writeDiary(path(), consecutiveDays(kSheetRows - 1));  // one row left
  load();
  const QByteArray before = readFile(path());
  // The boundary case: one new day fits exactly into the last row. It is only planned here and not
  // saved, so the row is still free for the next import.
  EXPECT_TRUE(kumipo::testing::importOf(state, "2199/01/01,60\n").refusal.isEmpty());

  const DiaryImport import = kumipo::testing::importOf(state, "2199/01/01,60\n2199/01/02,60\n2000/01/01,1\n");
  EXPECT_EQ(import.refusal, capacityMessageText());
  // The refusal is also enforced at the save: a caller that ignores the message gets an error and
  // the file stays as it was.
  EXPECT_THROW(kumipo::testing::saveImport(state, import, model::OnConflict::Replace), KumipoError);
  EXPECT_EQ(readFile(path()), before);
  EXPECT_EQ(state.diary.lastRow(), kSheetRows);
}

TEST_F(DiaryCsvTest, ExportTakesTheDiaryOrARangeOfIt) {
  // The second row has text where the date belongs. It is a valid row of the workbook but not a
  // day, so no export may contain it.
  writeDiary(path(), {record(day(2024, 1, 1), 70, QStringLiteral("a")),
                      {Value::str(QStringLiteral("メモ"))},
                      record(day(2024, 1, 5), 69, QStringLiteral("b")),
                      record(day(2024, 1, 9), 68, QStringLiteral("c"))});
  load();
  const QString out = folder.file("out.csv");
  // Both ends of the range are included: from 2 to 9 January gives the 5th and the 9th, and leaves
  // out the 1st.
  exportDiaryCsv(state.diary, out,
                 DayRange{static_cast<DayNumber>(day(2024, 1, 2)), static_cast<DayNumber>(day(2024, 1, 9))});
  const QList<QByteArray> lines = readFile(out).split('\n');
  ASSERT_EQ(lines.size(), 4);  // header, two days, the empty rest after the last line end
  // The split is at LF only, so the CR of the line end is still there; matching it proves that
  // nothing follows the photo name.
  EXPECT_TRUE(lines[1].startsWith("2024/01/05,69,21.5,ふつう,多い,b,歩いた,20240105.bmp\r"));
  EXPECT_TRUE(lines[2].startsWith("2024/01/09,68,"));

  // The whole diary: a row whose date is not a day is left out of the file.
  const imports::ReadFile all = imports::readImportBytes(diaryCsv(state.diary));
  // Four rows in the sheet, three readings: the export is read back by the importer, which must
  // find just the real days.
  EXPECT_EQ(all.readings.size(), 3u);
}

}  // namespace
}  // namespace kumipo::store
