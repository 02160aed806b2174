/*
 * Presents a StringGrid to Qt's accessibility framework as a table with one interface per cell.
 * gridFactory supplies the table interface, which creates cell interfaces when first asked,
 * registers them with QAccessible and remembers their ids in cells_. Cells hold no text and go
 * back to the grid for each answer. Grid rows count the header as row 0 while table rows start at
 * the first body row, so the two differ by one. The notify functions report a changed grid size or
 * current cell to listeners.
 */
#include "list/string_grid_accessible.h"

#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "list/string_grid.h"

namespace kumipo::list {

namespace {

// The row takes the upper 32 bits and the column the lower, a layout modelChange unpacks again:
// column 2 in row 3 gives 0x300000002. Going through quint32 keeps sign extension out of the other
// half.
quint64 cellKey(int col, int gridRow) {
  return (static_cast<quint64>(static_cast<quint32>(gridRow)) << 32) | static_cast<quint32>(col);
}

// Line breaks of a cell (its own or those added by wrapping) read as plain
// line feeds.
QString spokenText(const QString& text) {
  QString t = text;
  // The pair has to go first; replacing lone CRs beforehand would turn one CR LF into two line
  // feeds.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// One cell of the grid. It holds only the grid and the cell's place, so it
// reads what the grid shows now; a cell whose place has gone is invalid.
class GridCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCellAccessible(StringGrid* grid, int col, int gridRow) : grid_(grid), col_(col), gridRow_(gridRow) {}

  // Only the upper bounds are tested, because gridCell refuses negative positions before it
  // creates a cell. grid_ turns null when the grid is destroyed, so a cell that is still held then
  // reports itself invalid.
  bool isValid() const override { return grid_ && col_ < grid_->colCount() && gridRow_ < grid_->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return table() ? table()->window() : nullptr; }

  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return table(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
      case QAccessible::Value:
        return spokenText(grid_->cell(col_, gridRow_));
      case QAccessible::Description:
        // A body cell is described by its column's header text; for a header cell that would only
        // repeat its name.
        return gridRow_ == 0 ? QString() : spokenText(grid_->cell(col_, 0));
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}  // read-only

  QRect rect() const override {
    if (!isValid()) return {};
    // Clipping to the viewport makes a half-scrolled cell report just its visible part, and one
    // scrolled out entirely an empty rectangle.
    const QRect r = grid_->cellRect(col_, gridRow_).intersected(grid_->viewport()->rect());
    if (r.isEmpty()) return {};
    return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return gridRow_ == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.readOnly = true;
    const QRect r = grid_->cellRect(col_, gridRow_);
    if (!r.intersects(grid_->viewport()->rect()) || !grid_->isVisible()) {
      s.invisible = true;
      s.offscreen = true;
    }
    if (gridRow_ > 0) {
      s.focusable = true;
      s.selectable = true;
      s.selected = isSelected();
      s.focused = s.selected && grid_->hasFocus();
      s.multiLine = grid_->cell(col_, gridRow_).contains(QLatin1Char('\n'));
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Header cells don't offer the table cell interface; rowIndex() would be -1 for them.
    if (type == QAccessible::TableCellInterface && gridRow_ > 0) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  bool isSelected() const override { return isValid() && grid_->col() == col_ && grid_->row() == gridRow_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    // Going through gridCell returns the table's registered interface for the header instead of
    // making a second one for the same place.
    QAccessibleInterface* header = gridTable() ? gridTable()->gridCell(col_, 0) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    // Column 0 is itself the row header, so its cells have none.
    if (col_ == 0 || !gridTable()) return {};
    QAccessibleInterface* date = gridTable()->gridCell(0, gridRow_);
    return date ? QList<QAccessibleInterface*>{date} : QList<QAccessibleInterface*>{};
  }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return gridRow_ - 1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return gridTable(); }

  StringGrid* grid() const { return grid_; }
  int col() const { return col_; }
  int gridRow() const { return gridRow_; }

 private:
  StringGridAccessible* gridTable() const {
    // The unchecked cast relies on gridFactory being the one that answers for a StringGrid.
    return grid_ ? static_cast<StringGridAccessible*>(QAccessible::queryAccessibleInterface(grid_)) : nullptr;
  }

  QPointer<StringGrid> grid_;
  int col_;
  int gridRow_;
};

// Qt offers an object's class names to the factories in turn, so returning null for other classes
// lets their own factories answer.
QAccessibleInterface* gridFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(StringGrid::staticMetaObject.className())) return nullptr;
  auto* grid = qobject_cast<StringGrid*>(object);
  return grid ? new StringGridAccessible(grid) : nullptr;
}

}  // namespace

StringGridAccessible::StringGridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// QAccessible's registry holds the cells apart from this table, so they have to be removed
// explicitly when it goes.
StringGridAccessible::~StringGridAccessible() { dropCells(); }

StringGrid* StringGridAccessible::grid() const { return static_cast<StringGrid*>(widget()); }

QString StringGridAccessible::text(QAccessible::Text t) const {
  QString s = QAccessibleWidget::text(t);
  if (t == QAccessible::Name && s.isEmpty() && isValid()) s = grid()->window()->windowTitle();
  return s;
}

void StringGridAccessible::dropCells() {
  // The member is emptied before anything is deleted, so the loop runs over a local hash that no
  // lookup during deletion can change.
  const QHash<quint64, QAccessible::Id> cells = std::exchange(cells_, {});
  for (const QAccessible::Id id : cells) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* StringGridAccessible::gridCell(int col, int gridRow) const {
  if (!isValid() || col < 0 || gridRow < 0 || col >= grid()->colCount() || gridRow >= grid()->rowCount()) {
    return nullptr;
  }
  const quint64 key = cellKey(col, gridRow);
  // Repeated requests for one place return the same interface, which keeps its identity stable for
  // as long as the id is listed.
  if (const auto it = cells_.constFind(key); it != cells_.constEnd()) {
    return QAccessible::accessibleInterface(*it);
  }
  auto* cell = new GridCellAccessible(grid(), col, gridRow);
  // Registration hands the cell to QAccessible for memory management; only the id is kept here,
  // and deletion goes through that id.
  cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

int StringGridAccessible::childCount() const { return isValid() ? grid()->colCount() * grid()->rowCount() : 0; }

QAccessibleInterface* StringGridAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const int cols = grid()->colCount();
  // With 3 columns, index 7 is column 1 of grid row 2, and indexOfChild turns it back with 2 * 3 +
  // 1. A grid without columns has no children, so the check above also prevents a division by
  // zero.
  return gridCell(index % cols, index / cols);
}

int StringGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
  // Interfaces of other kinds, cells whose place has gone and cells of another grid all give -1.
  if (!cell || !cell->isValid() || cell->grid() != grid()) return -1;
  return cell->gridRow() * grid()->colCount() + cell->col();
}

QAccessibleInterface* StringGridAccessible::childAt(int x, int y) const {
  if (!isValid()) return nullptr;
  const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
  int col = 0;
  int gridRow = 0;
  if (!grid()->viewport()->rect().contains(local) || !grid()->cellAt(local, &col, &gridRow)) return nullptr;
  return gridCell(col, gridRow);
}

QAccessibleInterface* StringGridAccessible::focusChild() const {
  // With only the header row left there is no body cell to focus, even though the grid's current
  // row starts at 1.
  if (!isValid() || !grid()->hasFocus() || grid()->rowCount() <= 1) return nullptr;
  return gridCell(grid()->col(), grid()->row());
}

void* StringGridAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast to the exact base matters: with multiple inheritance that subobject can have a
  // different address, and void* loses the type.
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// Table row 0 is grid row 1, so cellAt(0, 2) asks for gridCell(2, 1).
QAccessibleInterface* StringGridAccessible::cellAt(int row, int column) const { return gridCell(column, row + 1); }

// The grid's current cell counts as the selection, so any grid with a body row has exactly one
// selected cell.
int StringGridAccessible::selectedCellCount() const { return isValid() && grid()->rowCount() > 1 ? 1 : 0; }

QList<QAccessibleInterface*> StringGridAccessible::selectedCells() const {
  if (selectedCellCount() == 0) return {};
  QAccessibleInterface* current = gridCell(grid()->col(), grid()->row());
  return current ? QList<QAccessibleInterface*>{current} : QList<QAccessibleInterface*>{};
}

QString StringGridAccessible::columnDescription(int column) const {
  return isValid() ? spokenText(grid()->cell(column, 0)) : QString();
}

QString StringGridAccessible::rowDescription(int row) const {
  return isValid() ? spokenText(grid()->cell(0, row + 1)) : QString();
}

int StringGridAccessible::columnCount() const { return isValid() ? grid()->colCount() : 0; }

// The clamp keeps a grid without even a header row from reporting -1 rows.
int StringGridAccessible::rowCount() const { return isValid() ? std::max(0, grid()->rowCount() - 1) : 0; }

void StringGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
  // Cells read the grid as it is, so only those past its new end go.
  for (auto it = cells_.begin(); it != cells_.end();) {
    const int col = static_cast<int>(it.key() & 0xffffffffu);
    const int gridRow = static_cast<int>(it.key() >> 32);
    // When a grid shrinks from 10 rows to 4, cells in grid rows 4 to 9 fail this test and are
    // removed. If the grid itself is no longer valid, every cell goes.
    if (isValid() && col < grid()->colCount() && gridRow < grid()->rowCount()) {
      ++it;
      continue;
    }
    QAccessible::deleteAccessibleInterface(it.value());
    // erase returns the following entry, so the iterator is advanced by hand only for cells that
    // stay.
    it = cells_.erase(it);
  }
}

void installStringGridAccessibility() {
  // The static's initialiser runs once, so further calls don't add the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(gridFactory);
    return true;
  }();
  (void)installed;
}

void notifyGridReset(StringGrid* grid) {
  if (!QAccessible::isActive()) return;
  // Qt also passes this event to the table interface's modelChange, which prunes cells against the
  // grid's present size; send it after the size has changed.
  QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

void notifyGridCurrentCell(StringGrid* grid) {
  if (!QAccessible::isActive() || grid->rowCount() <= 1) return;
  auto* table = static_cast<StringGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
  QAccessibleInterface* cell = table ? table->gridCell(grid->col(), grid->row()) : nullptr;
  if (!cell) return;
  // The events name the grid and a child index, since a cell has no QObject of its own. With 3
  // columns, column 2 of row 1 is child 5.
  const int index = table->indexOfChild(cell);
  QAccessibleEvent selection(grid, QAccessible::Selection);
  selection.setChild(index);
  QAccessible::updateAccessibility(&selection);
  // A selection change is reported regardless of focus, but a focus event from an unfocused grid
  // would claim focus it doesn't have.
  if (!grid->hasFocus()) return;
  QAccessibleEvent focus(grid, QAccessible::Focus);
  focus.setChild(index);
  QAccessible::updateAccessibility(&focus);
}

}  // namespace kumipo::list
