#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "core/date_text.h"
#include "list/record_list_window.h"
#include "list/string_grid.h"
#include "service/diary_state.h"
#include "test_doubles.h"
#include "test_support.h"

using namespace kumipo;
using namespace kumipo::list;

namespace {

QString nameOf(QAccessibleInterface* iface) {
  return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

QStringList namesOf(const QList<QAccessibleInterface*>& cells) {
  QStringList out;
  for (QAccessibleInterface* c : cells) out << nameOf(c);
  return out;
}

// A grid of three columns, a header row and two records.
class GridAccessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.setColCount(3);
    grid.setRowCount(3);
    for (int c = 0; c < 3; ++c) grid.setColWidth(c, 80);
    const char* texts[3][3] = {
        {"日", "体重", "写真"}, {"2024/05/01", "61.5", "20240501.bmp"}, {"2024/05/02", "61.2", ""}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) grid.setCell(c, r, QString::fromUtf8(texts[r][c]));
    }
    grid.setCell(1, 2, QStringLiteral("61.2\r\n(朝)"));
    grid.resize(300, 200);
    grid.show();
    QCoreApplication::processEvents();
    table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
  }

  StringGrid grid;
  QAccessibleInterface* table = nullptr;
};

TEST_F(GridAccessibility, HeadersRowsAndCellTextsReadAsATable) {
  QAccessibleTableInterface* t = table->tableInterface();
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->columnCount(), 3);
  EXPECT_EQ(t->columnDescription(2), "写真");
  EXPECT_EQ(t->rowDescription(1), "2024/05/02");

  struct Expect {
    int row, col;
    const char* name;
    const char* columnHeader;
    const char* rowHeader;  // nullptr: the cell is the row's header itself
  };
  const Expect cells[] = {
      {0, 0, "2024/05/01", "日", nullptr},
      {0, 2, "20240501.bmp", "写真", "2024/05/01"},
      {1, 1, "61.2\n(朝)", "体重", "2024/05/02"},
      {1, 2, "", "写真", "2024/05/02"},
  };
  for (const Expect& e : cells) {
    SCOPED_TRACE(e.name);
    QAccessibleInterface* cell = t->cellAt(e.row, e.col);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(nameOf(cell), QString::fromUtf8(e.name));
    EXPECT_EQ(cell->parent(), table);
    QAccessibleTableCellInterface* ci = cell->tableCellInterface();
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->rowIndex(), e.row);
    EXPECT_EQ(ci->columnIndex(), e.col);
    EXPECT_EQ(ci->table(), table);
    EXPECT_EQ(namesOf(ci->columnHeaderCells()), QStringList{QString::fromUtf8(e.columnHeader)});
    EXPECT_EQ(namesOf(ci->rowHeaderCells()), e.rowHeader ? QStringList{QString::fromUtf8(e.rowHeader)} : QStringList{});
    // The same cell is found again by its place, its index and its position.
    EXPECT_EQ(t->cellAt(e.row, e.col), cell);
    EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
    EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
  }

  // Children: every cell, the header row first.
  EXPECT_EQ(table->childCount(), 9);
  EXPECT_EQ(table->child(1)->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(nameOf(table->child(1)), "体重");
  EXPECT_EQ(nameOf(table->child(5)), "20240501.bmp");
  EXPECT_EQ(table->child(9), nullptr);
  EXPECT_EQ(t->cellAt(2, 0), nullptr);
  EXPECT_EQ(t->cellAt(0, 3), nullptr);
}

TEST_F(GridAccessibility, CellsFollowTheGridAsItChanges) {
  QAccessibleTableInterface* t = table->tableInterface();
  QAccessibleInterface* weight = t->cellAt(1, 1);
  QAccessibleInterface* photo = t->cellAt(1, 2);
  ASSERT_NE(weight, nullptr);

  // The current cell is the selected one, and the focused one while the grid
  // has the focus.
  grid.setCurrentCell(1, 2);
  EXPECT_TRUE(weight->state().selected);
  EXPECT_FALSE(t->cellAt(0, 1)->state().selected);
  EXPECT_EQ(namesOf(t->selectedCells()), QStringList{"61.2\n(朝)"});
  grid.activateWindow();
  grid.setFocus();
  QCoreApplication::processEvents();
  if (grid.hasFocus()) {
    EXPECT_TRUE(weight->state().focused);
    EXPECT_EQ(table->focusChild(), weight);
  }

  // New texts read at once; cells past the end of a shorter grid are gone.
  grid.setCell(1, 2, QStringLiteral("60.9"));
  EXPECT_EQ(nameOf(weight), "60.9");
  grid.setRowCount(2);
  EXPECT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->cellAt(1, 1), nullptr);
  if (!QAccessible::isActive()) {  // otherwise the interfaces were deleted
    EXPECT_FALSE(weight->isValid());
    EXPECT_FALSE(photo->isValid());
    EXPECT_EQ(nameOf(weight), "");
  }
  EXPECT_EQ(nameOf(t->cellAt(0, 1)), "61.5");
}

// The record list's grid lists the records of the range, photo names included.
TEST(ListWindowAccessibility, TheRecordsOfTheRangeReadAsRows) {
  kumipo::testing::TempProgramFolder folder;
  platform::ScriptedDialogs dialogs;
  service::DiaryState state;
  state.paths = platform::Paths::fromFolder(folder.path());
  const char* dates[] = {"2024/02/29", "2024/03/01", "2024/03/02"};
  std::vector<std::vector<Cell>> records;
  for (int r = 1; r <= 3; ++r) {
    records.push_back({Cell::date(strToDate(QString::fromLatin1(dates[r - 1]))), Cell::number(60 + r),
                       Cell::number(20 + r), Cell::number(0), Cell::number(2), Cell::text(QStringLiteral("朝はパン")),
                       Cell::empty(), r == 3 ? Cell::text(QStringLiteral("20240302.bmp")) : Cell::empty()});
  }
  state.diary = kumipo::testing::diaryOfCells(records);
  RecordListWindow window(state, strToDate(QStringLiteral("2024/03/01")), strToDate(QStringLiteral("2024/03/31")));
  window.show();
  QCoreApplication::processEvents();

  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.recordGrid);
  ASSERT_NE(grid, nullptr);
  QAccessibleTableInterface* t = grid->tableInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(grid->parent(), QAccessible::queryAccessibleInterface(&window));
  EXPECT_EQ(grid->text(QAccessible::Name), "一覧");
  EXPECT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->columnCount(), 8);
  QStringList rows;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) cells << nameOf(t->cellAt(r, c));
    rows << cells.join(u'|');
  }
  EXPECT_EQ(rows, QStringList({"2024/03/01|62|22|少ない|多い|朝はパン||",
                               "2024/03/02|63|23|少ない|多い|朝はパン||20240302.bmp"}));
  EXPECT_EQ(namesOf(t->cellAt(1, 7)->tableCellInterface()->columnHeaderCells()), QStringList{"写真"});
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
