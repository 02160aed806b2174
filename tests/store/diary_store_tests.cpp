// The diary sheet and the typed diary: which rows are records, the
// target-row choice, writing, ordering and saving a day.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstring>
#include <functional>

#include "core/errors.h"
#include "platform/file_ops.h"
#include "store/cell_values.h"
#include "store/diary_sheet.h"
#include "store_test_support.h"
#include "test_doubles.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using namespace testing;
using kumipo::testing::readFile;
using kumipo::testing::TempProgramFolder;
using xls::Value;

// Holds the state that a running program would keep between loading and saving: the diary, and how
// its load ended. Tests go through load() and saveDay() in that order, because the target row of a
// save depends on both values.
class DiaryStoreTest : public ::testing::Test {
 protected:
  QString path() const { return folder.file(QStringLiteral("Bk_Kumipo.xls")); }

  // The start-up load: the diary and how the load ended; a failure raises.
  void load() {
    // Set before the reading, so that it stands if readDiary raises and the lines below are
    // skipped. The old diary is not cleared in that case.
    status = DiaryStatus::LoadFailed;
    SheetDiary loaded = readDiary(path());
    diary = std::move(loaded.diary);
    status = loaded.full ? DiaryStatus::Full : DiaryStatus::Loaded;
  }

  // The save of a day as the diary service runs it: same-date check, target
  // row, then write, sort and save in one step that changes nothing unless
  // it succeeds. Returns the row written, or nothing when the sheet is full.
  std::optional<int> saveDay(const DayEntry& rec) {
    // The record must have a day, as the optional is dereferenced without a check. The index
    // counts from 0 and sheet rows from 1, so index 1 becomes row 2 in the next step.
    const std::optional<int> same = diary.indexOf(*rec.day);
    const std::optional<TargetRow> target =
        chooseTargetRow(status, diary.lastRow(), same ? std::optional<int>(*same + 1) : std::nullopt, path());
    if (!target) return std::nullopt;
    // The assignment happens after writeDay has returned. If it raises, the diary in memory still
    // matches the unchanged file.
    diary = writeDay(path(), *target, rec);
    // The row the day was written to before the sort, not where it ends up: 3 January saved after
    // 5 January returns 2 and then stands in row 1.
    return target->row;
  }

  // The photo name follows from the date: "2024/01/05" loses its slashes and becomes
  // "20240105.bmp". The removal works on a copy because it changes the string in place. Such a
  // name lets a test see whether the photo moved with its day.
  static DayEntry dayRecord(const QString& date, const QString& weight = QStringLiteral("64.2")) {
    return entryOf(date, weight, QStringLiteral("20.1"), 0, 2, QStringLiteral("朝：パン\r\n夜：鍋"),
                   QStringLiteral("散歩"), QString(date).remove(u'/') + QStringLiteral(".bmp"));
  }

  // Column A of the loaded diary as date text.
  QStringList loadedDates() const {
    QStringList out;
    for (const model::DayRecord& r : diary.records()) out << r.cell(1).toText();
    return out;
  }

  TempProgramFolder folder;
  // The store is given no access to this; tests look at its list to confirm that no message was
  // shown.
  platform::ScriptedDialogs dialogs;
  model::Diary diary;
  DiaryStatus status = DiaryStatus::NotLoaded;
};

// lastRow is the first row after the records, so three records give 4, but a diary without records
// gives 0 and not 1. In the case with A4 empty the fifth row is filled and still not a record,
// because the first gap in column A ends the diary.
TEST_F(DiaryStoreTest, LastRowAndTableFollowColumnA) {
  const Value date = Value::date(day(2024, 3, 1));
  const Value later = Value::date(day(2024, 3, 5));
  const struct {
    const char* what;
    std::vector<Row> rows;
    int lastRow;
  } cases[] = {
      {"A1 empty", {{Value::empty(), Value::num(60)}, {date}}, 0},
      {"no cell at all", {}, 0},
      {"one record", {{date}}, 2},
      {"A4 empty, A5 filled", {{date}, {date}, {later}, {Value::empty(), Value::num(1)}, {date}}, 4},
      {"a blank in A counts", {{date}, {Value::str(QStringLiteral(" "))}, {later}}, 4},
      {"zero in A counts", {{Value::num(0)}, {later}}, 3},
      {"an empty text ends the records", {{date}, {Value::str(QString())}, {later}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeDiary(path(), c.rows);
    load();
    EXPECT_EQ(diary.lastRow(), c.lastRow);
    EXPECT_EQ(status, DiaryStatus::Loaded);
    // Turns lastRow back into a count: 4 gives 3, and the special value 0 gives 0 instead of -1.
    ASSERT_EQ(diary.size(), std::max(c.lastRow - 1, 0));
    for (int r = 1; r < c.lastRow; ++r) {
      for (int col = 1; col <= 8; ++col) {
        const auto& cells = c.rows[static_cast<std::size_t>(r - 1)];
        // The rows in the table may stop early; a column that was not given is expected to read as
        // an empty cell.
        const Value v =
            cells.size() >= static_cast<std::size_t>(col) ? cells[static_cast<std::size_t>(col - 1)] : Value();
        // The expected cell comes from the store's own conversion, so this checks that each value
        // arrives at the right row and column, not the conversion itself.
        EXPECT_EQ(diary[r - 1].cell(col), cellFromValue(v)) << r << "," << col;
      }
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DiaryStoreTest, AFullSheetLoadsNoRecordAndSavesNothing) {
  // Every row of the sheet has a day, so there is no free row left to write to.
  writeDiary(path(), consecutiveDays(kSheetRows));
  const QByteArray before = readFile(path());
  load();
  EXPECT_EQ(capacityMessageText(),
            QStringLiteral("これ以上データを入力できません。\r\nExcelのデータを確認してください。"));
  EXPECT_EQ(diary.lastRow(), 0);
  // A full sheet is not an error, but its records are withheld: the status tells this apart from
  // an empty diary, where lastRow is 0 as well.
  EXPECT_TRUE(diary.isEmpty());
  EXPECT_EQ(status, DiaryStatus::Full);

  // Nothing is returned and nothing raised, so a caller can tell a full sheet from a failed save.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2024/01/05"))), std::nullopt);
  EXPECT_EQ(readFile(path()), before);
  EXPECT_TRUE(dialogs.shown.empty()) << "the store shows nothing";
}

// The last row of the sheet can take a record; after that a new day is
// refused with the capacity message, and an existing day can still be saved.
TEST_F(DiaryStoreTest, TheLastSheetRowFillsAndThenNewDaysAreRefused) {
  // One row short of full, so lastRow points at the last row of the sheet, which is still free.
  writeDiary(path(), consecutiveDays(kSheetRows - 1));
  load();
  ASSERT_EQ(diary.lastRow(), kSheetRows);
  // The day is later than all the generated ones, so the sort leaves it in the last row, where the
  // final check looks for it.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2199/01/01"))), kSheetRows);
  // One past the end of the sheet. The status is still the one from the load, so this value is
  // what the next save has to go by when it refuses a new day.
  EXPECT_EQ(diary.lastRow(), kSheetRows + 1);
  EXPECT_EQ(diary.size(), kSheetRows);
  const QByteArray full = readFile(path());

  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2199/01/02"))), std::nullopt);
  EXPECT_EQ(readFile(path()), full);
  EXPECT_EQ(diary.lastRow(), kSheetRows + 1);

  // The day is found in row 1, so no free row is needed and the save goes through although the
  // sheet is full.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2000/01/01"), QStringLiteral("70"))), 1);
  EXPECT_EQ(readDiarySheet(path()).cell(0, 1), Value::num(70));
  EXPECT_EQ(readDiarySheet(path()).cell(kSheetRows - 1, 0), Value::date(day(2199, 1, 1)));
}

// A workbook that cannot be read, or has no diary sheet: the load raises
// with the reason, and no save may write into that diary afterwards.
TEST_F(DiaryStoreTest, AFailedLoadRaisesOnceAndBlocksSaving) {
  const struct {
    const char* what;
    // Prepares the file for one case; the missing file is made by doing nothing.
    std::function<void(const QString&)> make;
    // Part of the message that tells the cases apart. It is UTF-8 and is decoded before the
    // comparison.
    const char* reasonContains;
  } cases[] = {
      {"missing file", [](const QString&) {}, "ファイルが見つかりません"},
      {"not a workbook",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write("not a workbook");
       },
       "xls"},
      {"no diary sheet",
       [](const QString& p) {
         xls::Workbook b;
         b.sheets.emplace_back();
         b.sheets.back().name = QStringLiteral("Sheet1");
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write(xls::writeWorkbookBytes(b));
       },
       "St_Kumipo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the previous case would otherwise still be there.
    QFile::remove(path());
    c.make(path());
    const QByteArray before = readFile(path());
    diary = {};
    try {
      load();
      // Reached only if the load returned, which is the failure this test is about.
      ADD_FAILURE() << "loaded";
    } catch (const KumipoError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reasonContains))) << e.message().toStdString();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // The value load() sets before it reads, kept because the exception skipped the rest.
    EXPECT_EQ(status, DiaryStatus::LoadFailed);
    EXPECT_EQ(diary.lastRow(), 0);
    // Here the save raises, unlike the full sheet, where it returns nothing; the file and lastRow
    // must both be as before.
    EXPECT_THROW(saveDay(dayRecord(QStringLiteral("2024/01/05"))), KumipoError);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(diary.lastRow(), 0);
  }
}

TEST_F(DiaryStoreTest, SavingIntoAnEmptySheetAndThenAnEarlierDay) {
  writeDiary(path(), {});
  load();
  ASSERT_EQ(diary.lastRow(), 0);
  // With lastRow 0 the first day goes into row 1, and lastRow then jumps to 2, the next free row.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2024/01/05"))), 1);
  EXPECT_EQ(diary.lastRow(), 2);
  // Written to row 2 and then sorted above the later day, as the dates below show.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2024/01/03"))), 2);
  EXPECT_EQ(diary.lastRow(), 3);
  EXPECT_EQ(loadedDates(), (QStringList{QStringLiteral("2024/01/03"), QStringLiteral("2024/01/05")}));

  // Read from the file again, so the order is checked on disk as well as in the returned diary.
  const xls::Sheet back = readDiarySheet(path());
  EXPECT_EQ(back.cell(0, 0), Value::date(day(2024, 1, 3)));
  // The photo of 3 January now stands in the first row, so the columns moved together with the
  // date.
  EXPECT_EQ(back.cell(0, 7), Value::str(QStringLiteral("20240103.bmp")));
  EXPECT_EQ(back.cell(1, 0), Value::date(day(2024, 1, 5)));
  EXPECT_EQ(back.cell(1, 5), Value::str(QStringLiteral("朝：パン\r\n夜：鍋")));
  EXPECT_EQ(back.rowEnd(), 2);
}

TEST_F(DiaryStoreTest, ADayBeforeTheNewestMovesToItsPlaceWithItsPhoto) {
  writeDiary(path(), {record(day(2024, 1, 1)), record(day(2024, 1, 4)), record(day(2024, 1, 9))});
  load();
  // The free row after three records is 4. The sort then puts the day third, between 4 and 9
  // January.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2024/01/06"))), 4);
  EXPECT_EQ(diary.lastRow(), 5);
  EXPECT_EQ(loadedDates(), (QStringList{QStringLiteral("2024/01/01"), QStringLiteral("2024/01/04"),
                                        QStringLiteral("2024/01/06"), QStringLiteral("2024/01/09")}));
  EXPECT_EQ(diary[2].photoName, QStringLiteral("20240106.bmp"));
  // The row that was pushed down keeps its own photo, so no column stayed behind.
  EXPECT_EQ(diary[3].photoName, QStringLiteral("20240109.bmp"));
  EXPECT_EQ(diary[2].weight, 64.2);
  EXPECT_EQ(diary.newest().cell(1), Cell::date(day(2024, 1, 9)));
}

TEST_F(DiaryStoreTest, AnExistingDayIsRewrittenInPlace) {
  writeDiary(path(), {record(day(2024, 1, 1)), record(day(2024, 1, 4)), record(day(2024, 1, 9))});
  load();
  // Index 1 is the second record, which the save reports as row 2 below.
  ASSERT_EQ(diary.indexOf(static_cast<DayNumber>(day(2024, 1, 4))), 1);
  // Empties or changes every field except the date, so a value left over from the old row would
  // show up in the checks.
  DayEntry rec = entryOf(QStringLiteral("2024/01/04"), QStringLiteral("0"), QStringLiteral("0.0"), 2, 0, QString(),
                         QStringLiteral("3"), QString());
  EXPECT_EQ(saveDay(rec), 2);
  // Unchanged: three records before and after, so the day was replaced and not added a second
  // time.
  EXPECT_EQ(diary.lastRow(), 4);

  const xls::Sheet back = readDiarySheet(path());
  EXPECT_EQ(back.cell(1, 0), Value::date(day(2024, 1, 4)));
  EXPECT_EQ(back.cell(1, 1), Value::empty());  // "0" empties the weight
  EXPECT_EQ(back.cell(1, 2), Value::num(0));   // "0.0" is the number 0
  EXPECT_EQ(back.cell(1, 3), Value::num(2));
  EXPECT_EQ(back.cell(1, 4), Value::num(0));
  EXPECT_EQ(back.cell(1, 5), Value::empty());  // an emptied comment empties its cell
  EXPECT_EQ(back.cell(1, 6), Value::str(QStringLiteral("3")));
  EXPECT_EQ(back.cell(1, 7), Value::empty());
  // The neighbouring rows keep their photos, so neither was touched or swapped by the rewrite.
  EXPECT_EQ(back.cell(0, 7), Value::str(QStringLiteral("20240101.bmp")));
  EXPECT_EQ(back.cell(2, 7), Value::str(QStringLiteral("20240109.bmp")));
}

// The same-date check: a date cell matches by its day (a time of day
// aside), a text only when it is the day's "YYYY/MM/DD" text.
TEST_F(DiaryStoreTest, SameDateCheckComparesDaysAndTexts) {
  // A diary that was never loaded has no records, and the search answers with nothing.
  EXPECT_EQ(diary.indexOf(static_cast<DayNumber>(day(2024, 1, 5))), std::nullopt);

  // The fraction 0.75 is 18:00, and the cell still matches its day. "2024/1/5" lacks the padding
  // zeros and is passed over, so 5 January is found in the fourth row, index 3, and not in the
  // second.
  writeDiary(path(), {{Value::date(day(2024, 1, 4) + 0.75)},
                      {Value::str(QStringLiteral("2024/1/5"))},
                      {Value::str(QStringLiteral("2024/01/06"))},
                      {Value::date(day(2024, 1, 5))}});
  load();
  const struct {
    double day;
    std::optional<int> index;
  } cases[] = {{day(2024, 1, 4), 0}, {day(2024, 1, 5), 3}, {day(2024, 1, 6), 2}, {day(2024, 1, 7), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(formatDateText(c.day).toStdString());
    EXPECT_EQ(diary.indexOf(static_cast<DayNumber>(c.day)), c.index);
  }
}

// Raises the same exception type that the store uses for its own failures, at the last named step
// before the file is replaced.
void failBeforeRename(const char* step) {
  if (std::strcmp(step, "before-rename") == 0) throw KumipoError(QStringLiteral("ディスクがいっぱいです。"));
}

TEST_F(DiaryStoreTest, AFailedSaveChangesNeitherFileNorState) {
  writeDiary(path(), {record(day(2024, 1, 1)), record(day(2024, 1, 9))});
  load();
  const QByteArray fileBefore = readFile(path());
  // A full copy, since saveDay assigns to the member when it succeeds.
  const model::Diary diaryBefore = diary;

  platform::setFaultHook(failBeforeRename);
  EXPECT_THROW(saveDay(dayRecord(QStringLiteral("2024/01/05"))), KumipoError);
  // Taken out before the second save, which has to run through.
  platform::setFaultHook(nullptr);
  EXPECT_EQ(readFile(path()), fileBefore);
  EXPECT_EQ(diary, diaryBefore);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bk_Kumipo.xls")});

  // The next save starts from the file again.
  EXPECT_EQ(saveDay(dayRecord(QStringLiteral("2024/01/05"))), 3);
  // Three rows: the two old days and the new one. A row left over from the failed attempt would
  // make four.
  EXPECT_EQ(readDiarySheet(path()).rowEnd(), 3);
}

// A saved diary read by an independent reader: the day is a date, weight a
// number, comments that look like dates or numbers stay texts.
TEST_F(DiaryStoreTest, ASavedDiaryReadsTypedInAnIndependentReader) {
  writeDiary(path(), {});
  load();
  DayEntry rec = dayRecord(QStringLiteral("2024/01/05"));
  rec.commentIn = QStringLiteral("1/2");
  // Texts that a spreadsheet could take for a date or a number; they test that the type is stored
  // in the file and not guessed from the content.
  rec.commentOut = QStringLiteral("3");
  saveDay(rec);

  const QString script = kumipo::testing::assetsDir() + QStringLiteral("xls/parseexcel_dump.pl");
  QProcess perl;
  perl.start(QStringLiteral("perl"), {script, path()});
  // Stops here with a hint if the interpreter cannot be started within ten seconds, instead of
  // failing later on empty output.
  ASSERT_TRUE(perl.waitForStarted(10000)) << "perl is missing; `make deps` installs it";
  perl.waitForFinished(60000);
  ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
  // The output is an array of sheets; the first one is the diary, and its cells are arrays of
  // their own.
  const QJsonArray cells =
      QJsonDocument::fromJson(perl.readAllStandardOutput()).array()[0].toObject()[QStringLiteral("cells")].toArray();
  QStringList seen;
  for (const auto& c : cells) {
    const QJsonArray a = c.toArray();
    // Column, type and value of a cell. Giving the last two in one call fills both places at once,
    // so a percent sign followed by a digit in a type name would not be replaced a second time.
    seen << QStringLiteral("%1:%2=%3").arg(a[1].toInt()).arg(a[2].toString(), a[3].toString());
  }
  // 45296 is the day number of 2024/01/05. The comments "1/2" and "3" have to come back as Text,
  // while the weight is Numeric.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("0:Date=45296"), QStringLiteral("1:Numeric=64.2"),
                               QStringLiteral("2:Numeric=20.1"), QStringLiteral("3:Numeric=0"),
                               QStringLiteral("4:Numeric=2"), QStringLiteral("5:Text=1/2"), QStringLiteral("6:Text=3"),
                               QStringLiteral("7:Text=20240105.bmp")}));
}

}  // namespace
}  // namespace kumipo::store
