// The diary service: what a load and a save end in, and that it never shows
// a dialog itself.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/diary_service.h"
#include "core/date_text.h"
#include "platform/test_doubles.h"
#include "store/diary_sheet.h"
#include "store/xls/workbook.h"
#include "test_support.h"

namespace kumipo::app {
namespace {

using kumipo::testing::readFile;

class DiaryServiceTest : public ::testing::Test {
 protected:
  DiaryServiceTest() {
    service.state().paths = Paths::fromFolder(folder.path());
    service.state().DStartW = service.state().DStartF = QStringLiteral("70");
    service.state().GoalW = service.state().GoalF = QStringLiteral("60");
  }

  // A diary sheet of n records on consecutive days from 2000/01/01.
  void writeDiary(int n) {
    xls::Sheet sheet;
    sheet.name = store::diarySheetName();
    std::vector<xls::Sheet::Row> rows;
    for (int r = 0; r < n; ++r) {
      rows.push_back({r,
                      {{0, xls::Value::date(*parseDateText(QStringLiteral("2000/01/01")) + r)},
                       {1, xls::Value::num(65)},
                       {3, xls::Value::num(1)},
                       {4, xls::Value::num(1)}}});
    }
    sheet.setRows(std::move(rows));
    xls::Workbook book;
    book.sheets.push_back(std::move(sheet));
    book.writtenByUs = true;
    folder.write(QStringLiteral("Bk_Kumipo.xls"), xls::writeWorkbookBytes(book));
  }

  static DayInput day(const char* date, const char* weight = "64.5") {
    DayInput in;
    in.day = static_cast<DayNumber>(*parseDateText(QString::fromLatin1(date)));
    in.weight = QString::fromLatin1(weight);
    return in;
  }
  Outcome save(const DayInput& in) {
    return service.saveDay(
        in, [] { return true; },
        [] {
          return PhotoStep{PhotoStep::Kind::Remove, {}};
        });
  }

  kumipo::testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  DiaryService service;
};

TEST_F(DiaryServiceTest, ALoadEndsLoadedFullOrFailedAndTellsOnlyAChangedDiary) {
  const struct {
    const char* what;
    int records;  // -1: no workbook
    Outcome::Kind kind;
    DiaryStatus status;
    int size;
  } cases[] = {
      {"two records", 2, Outcome::Kind::Saved, DiaryStatus::Loaded, 2},
      {"a full sheet", store::kSheetRows, Outcome::Kind::Refused, DiaryStatus::Full, 0},
      {"no workbook", -1, Outcome::Kind::Failed, DiaryStatus::LoadFailed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(folder.file(QStringLiteral("Bk_Kumipo.xls")));
    if (c.records >= 0) writeDiary(c.records);
    QSignalSpy changed(&service, &DiaryService::diaryChanged);
    const Outcome outcome = service.loadDiary();
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(service.diaryStatus(), c.status);
    EXPECT_EQ(service.diary().size(), c.size);
    EXPECT_EQ(changed.size(), c.kind == Outcome::Kind::Failed ? 0 : 1);
    if (c.kind == Outcome::Kind::Refused) {
      EXPECT_EQ(outcome.message, store::capacityMessageText());
    }
    if (c.kind == Outcome::Kind::Failed) {
      EXPECT_TRUE(outcome.message.contains(service.state().paths.XlsPath));
    }

    // A save after that load: written, or refused with the reason.
    const Outcome saved = save(day("2010/01/05"));
    EXPECT_EQ(saved.kind, c.kind == Outcome::Kind::Saved ? Outcome::Kind::Saved : Outcome::Kind::Refused);
    if (c.kind == Outcome::Kind::Refused) {
      EXPECT_EQ(saved.message, store::capacityMessageText());
    }
    if (c.kind == Outcome::Kind::Failed) {
      EXPECT_EQ(saved.message, notLoadedMessage());
    }
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

// The exchange file comes after the day is saved: when it fails, the day
// stays saved and the outcome says both.
TEST_F(DiaryServiceTest, AFailingExchangeStepKeepsTheSavedDay) {
  writeDiary(1);
  ASSERT_TRUE(service.loadDiary().isSaved());
  service.state().DStartW.clear();  // no plan: the level cannot be measured
  QSignalSpy changed(&service, &DiaryService::diaryChanged);
  const Outcome outcome = save(day("2010/01/05"));
  EXPECT_EQ(outcome.kind, Outcome::Kind::Failed);
  EXPECT_TRUE(outcome.dayWritten);
  EXPECT_FALSE(outcome.message.isEmpty());
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(service.diary().size(), 2);
  EXPECT_EQ(store::readDiary(service.state().paths.XlsPath).diary, service.diary());
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace kumipo::app
