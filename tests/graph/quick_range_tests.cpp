// The quick ranges of the graph: the days a choice stands for, and the tab's
// 「期間」 list setting both pickers as two typed dates would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/date_text.h"
#include "graph/graph_settings_tab.h"
#include "graph/quick_range.h"
#include "service/diary_service.h"
#include "service_access.h"
#include "settings/ini_file.h"
#include "test_doubles.h"
#include "test_support.h"

namespace kumipo::graph {
namespace {

DayNumber day(int y, int m, int d) { return dayNumberFromDate(QDate(y, m, d)); }

model::Diary diaryOn(std::initializer_list<DayNumber> days) {
  std::vector<model::DayRecord> records;
  for (const DayNumber d : days) {
    model::DayRecord r;
    r.day = d;
    r.weight = 60.0;
    records.push_back(r);
  }
  return model::Diary(std::move(records));
}

TEST(QuickRange, EachChoiceEndsTodayOrAtTheNewerRecord) {
  const model::Diary diary = diaryOn({day(2023, 5, 10), day(2024, 3, 1), day(2024, 2, 20)});
  const model::Diary ahead = diaryOn({day(2024, 1, 2), day(2024, 4, 15)});  // a record after today
  const model::Diary empty;
  const DayNumber today = day(2024, 3, 31);
  struct Case {
    const char* name;
    QuickRange choice;
    const model::Diary& diary;
    DayRange expected;
  };
  const Case cases[] = {
      {"1か月 from the month's last day", QuickRange::OneMonth, diary, {day(2024, 2, 29), today}},
      {"3か月", QuickRange::ThreeMonths, diary, {day(2023, 12, 31), today}},
      {"6か月", QuickRange::SixMonths, diary, {day(2023, 9, 30), today}},
      {"1年", QuickRange::OneYear, diary, {day(2023, 3, 31), today}},
      {"全期間 from the oldest record", QuickRange::Everything, diary, {day(2023, 5, 10), today}},
      {"1か月 ends at a newer record", QuickRange::OneMonth, ahead, {day(2024, 3, 15), day(2024, 4, 15)}},
      {"全期間 ends at a newer record", QuickRange::Everything, ahead, {day(2024, 1, 2), day(2024, 4, 15)}},
      {"全期間 of an empty diary: the shortest range", QuickRange::Everything, empty, {today - 7, today}},
      {"1年 of an empty diary", QuickRange::OneYear, empty, {day(2023, 3, 31), today}},
      {"全期間 shorter than the pickers allow", QuickRange::Everything, diaryOn({today - 2}), {today - 7, today}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DayRange r = quickRange(c.choice, today, c.diary);
    EXPECT_EQ(formatDateText(r.first), formatDateText(c.expected.first));
    EXPECT_EQ(formatDateText(r.last), formatDateText(c.expected.last));
  }
}

class PeriodChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write(
        QStringLiteral("Kumipo.ini"),
        "[Graph]\r\nWUpper=80\r\nWDown=50\r\nStartD=2010/01/01\r\nEndD=2010/01/20\r\n[Establish]\r\nGoalW=55\r\n");
    service.start(platform::Paths::fromFolder(folder.path()));
    kumipo::testing::stateOf(service).diary = diaryOn({day(2009, 6, 1), day(2010, 1, 15)});
    tab = std::make_unique<GraphSettingsTab>(service);
    tab->showSettings();
    tab->show();
    QApplication::setActiveWindow(tab.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    dialogs.clear();  // the missing background of the start
  }
  // The user opens the list and picks an item with the keyboard.
  void choose(int index) {
    QComboBox* combo = tab->controls().periodCombo;
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);  // walks the items; activated runs for each, as for a click
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  }
  QString iniValue(const char* key) const {
    return settings::IniFile(service.state().paths.iniPath)
        .value(QStringLiteral("Graph"), QString::fromLatin1(key))
        .value_or(QStringLiteral("<missing>"));
  }

  testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  platform::FixedClock clock{static_cast<double>(day(2010, 2, 1)) + 0.5};
  service::DiaryService service;
  std::unique_ptr<GraphSettingsTab> tab;
};

TEST_F(PeriodChoice, AChoiceSetsBothPickersAndIsSavedLikeTypedDates) {
  EXPECT_EQ(tab->controls().periodCombo->objectName(), QStringLiteral("CmbBx_Period"));
  EXPECT_EQ(tab->controls().periodCombo->currentIndex(), -1);  // nothing chosen until the user chooses
  QStringList items;
  for (int i = 0; i < tab->controls().periodCombo->count(); ++i) items << tab->controls().periodCombo->itemText(i);
  EXPECT_EQ(items, QStringList({"1か月", "3か月", "6か月", "1年", "全期間"}));
  // In the free band under the pickers, over no other control.
  for (QWidget* other : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == static_cast<QWidget*>(tab->controls().periodCombo) ||
        other == static_cast<QWidget*>(tab->controls().periodLabel))
      continue;
    EXPECT_FALSE(tab->controls().periodCombo->geometry().intersects(other->geometry()))
        << other->objectName().toStdString();
    EXPECT_FALSE(tab->controls().periodLabel->geometry().intersects(other->geometry()))
        << other->objectName().toStdString();
  }

  choose(1);  // 3か月, ending today (2010/02/01, later than the newest record)
  EXPECT_EQ(tab->controls().firstDayPicker->date(), QDate(2009, 11, 1));
  EXPECT_EQ(tab->controls().lastDayPicker->date(), QDate(2010, 2, 1));
  EXPECT_EQ(service.state().graph.firstDay.text(), QStringLiteral("2009/11/01"));
  EXPECT_EQ(service.state().graph.lastDay.text(), QStringLiteral("2010/02/01"));
  EXPECT_EQ(tab->graphInputs().firstDay, day(2009, 11, 1));     // what the next redraw reads
  EXPECT_EQ(iniValue("StartD"), QStringLiteral("2010/01/01"));  // the file waits for the save

  choose(4);  // 全期間
  EXPECT_EQ(tab->controls().firstDayPicker->date(), QDate(2009, 6, 1));
  tab->controls().saveButton->click();
  EXPECT_EQ(iniValue("StartD"), QStringLiteral("2009/06/01"));
  EXPECT_EQ(iniValue("EndD"), QStringLiteral("2010/02/01"));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // The range check of the pickers still holds afterwards.
  tab->controls().firstDayPicker->setFocus(Qt::MouseFocusReason);
  tab->controls().firstDayPicker->setDate(QDate(2010, 1, 30));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(tab->controls().firstDayPicker->date(), QDate(2009, 6, 1));
}

TEST_F(PeriodChoice, AnEmptyDiaryGetsTheShortestRangeEndingToday) {
  kumipo::testing::stateOf(service).diary = model::Diary();
  choose(4);
  EXPECT_EQ(tab->controls().firstDayPicker->date(), QDate(2010, 1, 25));
  EXPECT_EQ(tab->controls().lastDayPicker->date(), QDate(2010, 2, 1));
}

}  // namespace
}  // namespace kumipo::graph
