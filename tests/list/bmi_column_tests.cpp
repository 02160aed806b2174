// The record list's BMI column: there only while a height is set.

#include <gtest/gtest.h>

#include <QShowEvent>
#include <QTest>

#include "list/record_list_window.h"
#include "test_support.h"

namespace kumipo::list {
namespace {

TEST(BmiColumn, FollowsThePhotoColumnOnlyWithAHeight) {
  service::DiaryState state;
  const double first = static_cast<double>(dayNumberFromDate(QDate(2024, 1, 1)));
  state.diary = testing::diaryOfCells({{Cell::date(first), Cell::number(72.25)},
                                       {Cell::date(first + 1), Cell()},
                                       {Cell::date(first + 2), Cell::number(53.3)}});
  for (const char* height : {"", "abc", "170"}) {
    SCOPED_TRACE(height);
    state.body.height = QString::fromUtf8(height);
    RecordListWindow w(state, first, first + 10);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    RecordTable* table = w.recordGrid;
    RecordTableModel* records = table->records();
    if (!state.body.heightCm()) {
      EXPECT_EQ(records->columnCount(), 8);
      EXPECT_EQ(table->cellWidth(5), 170);
      continue;
    }
    ASSERT_EQ(records->columnCount(), 9);
    EXPECT_EQ(records->headerData(8, Qt::Horizontal), QStringLiteral("BMI"));
    EXPECT_EQ(records->text(0, 8), QStringLiteral("25.0"));
    EXPECT_EQ(records->text(1, 8), QString());  // no weight that day
    EXPECT_EQ(records->text(2, 8), QStringLiteral("18.4"));
    EXPECT_EQ(records->text(0, 1), QStringLiteral("72.25"));  // the other columns as they were
    // The comment columns make room for it: the columns still fill the same width.
    int width = 0;
    for (int c = 0; c < records->columnCount(); ++c) width += table->cellWidth(c);
    EXPECT_EQ(width, 890);
    EXPECT_EQ(table->cellWidth(5), 146);
  }
}

}  // namespace
}  // namespace kumipo::list
