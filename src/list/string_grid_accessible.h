#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace kumipo::list {

class StringGrid;

// What assistive technology sees of a StringGrid: a table whose column
// headers are the grid's header row, whose rows are its body rows, and whose
// row header is each row's first cell (the date). Cells are made on demand
// and read the grid's current texts, so they never go stale.
class StringGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit StringGridAccessible(StringGrid* grid);
  ~StringGridAccessible() override;

  StringGrid* grid() const;

  // Named after its window unless it has an accessible name of its own.
  QString text(QAccessible::Text t) const override;

  // The children are the grid's cells, row-major, header row first.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // The interface of the grid cell (col, gridRow); gridRow 0 is the header
  // row. Null outside the grid.
  QAccessibleInterface* gridCell(int col, int gridRow) const;

 private:
  void dropCells();

  mutable QHash<quint64, QAccessible::Id> cells_;
};

// Makes the grid readable by assistive technology (installed once; the grid's
// constructor calls it).
void installStringGridAccessibility();

// Tells assistive technology that the grid's rows or columns changed, and
// which cell is current. Cheap when no assistive technology listens.
void notifyGridReset(StringGrid* grid);
void notifyGridCurrentCell(StringGrid* grid);

}  // namespace kumipo::list
