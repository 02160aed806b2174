#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace kumipo::list {

// A read-only grid of texts with one fixed header row (row 0), column widths
// and per-row heights in exact pixels, a one-pixel grid line after every
// column and row, and owner drawing: the grid paints each cell's background
// and text, then hands the cell to the drawing hook, which may paint over it.
// The user selects one body cell with the mouse or the arrow keys; a click,
// Enter or Space on a cell reports cellClicked.
class StringGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int GridLineWidth = 1;

  struct CellState {
    bool selected = false;  // the current cell
    bool focused = false;   // the current cell while the grid has the focus
    QColor background;      // what the grid filled the cell with
  };
  using DrawCell = std::function<void(QPainter&, int col, int row, const QRect& rect, const CellState& state)>;

  explicit StringGrid(QWidget* parent = nullptr);

  int colCount() const { return static_cast<int>(colWidths_.size()); }
  void setColCount(int count);
  // Row 0 is the header; body rows are 1 .. rowCount() - 1. Rows that stay
  // keep their texts and heights; new rows are empty and defaultRowHeight high.
  int rowCount() const { return static_cast<int>(rowHeights_.size()); }
  void setRowCount(int count);

  int colWidth(int col) const;
  void setColWidth(int col, int width);
  // The height of a row without its grid line.
  int rowHeight(int row) const;
  void setRowHeight(int row, int height);
  void setDefaultRowHeight(int height) { defaultRowHeight_ = height; }

  QString cell(int col, int row) const;
  void setCell(int col, int row, const QString& text);

  // The current cell (col 0, row 1 to start with).
  int col() const { return col_; }
  int row() const { return row_; }
  void setCurrentCell(int col, int row);

  // The cell's rectangle in viewport coordinates at the current scroll
  // position, grid line excluded.
  QRect cellRect(int col, int row) const;
  // The cell under a viewport point; false outside every cell.
  bool cellAt(const QPoint& pos, int* col, int* row) const;
  void scrollToRow(int row);

  void setDrawCell(DrawCell draw) { drawCell_ = std::move(draw); }
  // The normal background of body cells and of the selected cell.
  QColor bodyColor() const;
  QColor selectedColor() const;
  QColor headerColor() const;

 signals:
  void cellClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ensureLayout() const;
  void scheduleLayout();
  void updateScrollBars();
  int headerPitch() const;
  int bodyViewHeight() const;
  int colLeft(int col) const;  // content x
  int bodyTop(int row) const;  // content y of a body row, from the top of row 1
  int bodyRowAt(int y) const;  // body row at content y, or -1
  void moveCurrent(int col, int row);

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<QString> cells_;  // row-major
  int defaultRowHeight_ = 16;
  int col_ = 0;
  int row_ = 1;
  int pressedCol_ = -1;
  int pressedRow_ = -1;
  DrawCell drawCell_;

  mutable std::vector<int> bodyTops_;  // bodyTops_[r - 1] for body rows, plus the total at the end
  mutable bool layoutDirty_ = true;
  bool layoutScheduled_ = false;
};

// Writes text at the top-left of rect, left-aligned, one line per line break
// (CR LF, CR or LF) and lineHeight apart, never wrapped, with the painter's
// font and pen. Rows of at least lineHeight + 4 get a 2-pixel top margin.
void drawCellText(QPainter& painter, const QRect& rect, const QString& text, int lineHeight);

}  // namespace kumipo::list
