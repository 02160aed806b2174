#include "list/string_grid.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "list/string_grid_accessible.h"

namespace kumipo::list {

namespace {

const QColor kBodyLine(0xd0, 0xd0, 0xd0);
const QColor kHeaderLine(0x90, 0x90, 0x90);

// Splits at CR LF, CR or LF.
QStringList cellLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  lines << text.mid(start);
  return lines;
}

}  // namespace

void drawCellText(QPainter& painter, const QRect& rect, const QString& text, int lineHeight) {
  if (text.isEmpty()) return;
  const QFontMetrics fm(painter.font());
  const int top = rect.top() + (rect.height() >= lineHeight + 4 ? 2 : 0);
  const int lead = std::max(0, (lineHeight - fm.height()) / 2);
  int y = top;
  for (const QString& line : cellLines(text)) {
    if (y > rect.bottom()) break;
    if (!line.isEmpty()) painter.drawText(rect.left() + 2, y + lead + fm.ascent(), line);
    y += lineHeight;
  }
}

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setSingleStep(17);
  horizontalScrollBar()->setSingleStep(20);
  installStringGridAccessibility();
}

void StringGrid::setColCount(int count) {
  count = std::max(count, 1);
  std::vector<QString> cells(static_cast<size_t>(rowCount()) * count);
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < std::min(count, colCount()); ++c) {
      cells[static_cast<size_t>(r) * count + c] = std::move(cells_[static_cast<size_t>(r) * colCount() + c]);
    }
  }
  cells_ = std::move(cells);
  colWidths_.resize(static_cast<size_t>(count), 64);
  col_ = std::min(col_, count - 1);
  scheduleLayout();
  notifyGridReset(this);
}

void StringGrid::setRowCount(int count) {
  count = std::max(count, 1);
  rowHeights_.resize(static_cast<size_t>(count), defaultRowHeight_);
  cells_.resize(static_cast<size_t>(count) * colWidths_.size());
  if (row_ >= count) row_ = std::max(1, count - 1);
  scheduleLayout();
  notifyGridReset(this);
}

int StringGrid::colWidth(int col) const {
  return col >= 0 && col < colCount() ? colWidths_[static_cast<size_t>(col)] : 0;
}

void StringGrid::setColWidth(int col, int width) {
  if (col < 0 || col >= colCount()) return;
  colWidths_[static_cast<size_t>(col)] = std::max(width, 0);
  scheduleLayout();
}

int StringGrid::rowHeight(int row) const {
  return row >= 0 && row < rowCount() ? rowHeights_[static_cast<size_t>(row)] : 0;
}

void StringGrid::setRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount()) return;
  height = std::max(height, 0);
  if (rowHeights_[static_cast<size_t>(row)] == height) return;
  rowHeights_[static_cast<size_t>(row)] = height;
  scheduleLayout();
}

QString StringGrid::cell(int col, int row) const {
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount()) return {};
  return cells_[static_cast<size_t>(row) * colCount() + col];
}

void StringGrid::setCell(int col, int row, const QString& text) {
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount()) return;
  cells_[static_cast<size_t>(row) * colCount() + col] = text;
  viewport()->update();
}

void StringGrid::setCurrentCell(int col, int row) {
  if (col < 0 || col >= colCount() || row < 1 || row >= rowCount()) return;
  col_ = col;
  row_ = row;
  viewport()->update();
  notifyGridCurrentCell(this);
}

QColor StringGrid::bodyColor() const { return palette().color(QPalette::Base); }

QColor StringGrid::selectedColor() const {
  // A light tint of the highlight keeps black text readable.
  const QColor h = palette().color(QPalette::Highlight);
  const QColor b = bodyColor();
  return QColor((h.red() + 3 * b.red()) / 4, (h.green() + 3 * b.green()) / 4, (h.blue() + 3 * b.blue()) / 4);
}

QColor StringGrid::headerColor() const { return palette().color(QPalette::Button); }

void StringGrid::scheduleLayout() {
  layoutDirty_ = true;
  viewport()->update();
  if (layoutScheduled_) return;
  layoutScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    layoutScheduled_ = false;
    updateScrollBars();
  });
}

void StringGrid::ensureLayout() const {
  if (!layoutDirty_) return;
  const int rows = rowCount();
  bodyTops_.assign(static_cast<size_t>(std::max(rows, 1)), 0);
  int y = 0;
  for (int r = 1; r < rows; ++r) {
    bodyTops_[static_cast<size_t>(r - 1)] = y;
    y += rowHeights_[static_cast<size_t>(r)] + GridLineWidth;
  }
  bodyTops_.back() = y;  // the height of all body rows
  layoutDirty_ = false;
}

int StringGrid::headerPitch() const { return rowHeight(0) + GridLineWidth; }

int StringGrid::bodyViewHeight() const { return std::max(0, viewport()->height() - headerPitch()); }

int StringGrid::colLeft(int col) const {
  int x = 0;
  for (int c = 0; c < col && c < colCount(); ++c) x += colWidths_[static_cast<size_t>(c)] + GridLineWidth;
  return x;
}

int StringGrid::bodyTop(int row) const {
  ensureLayout();
  return bodyTops_[static_cast<size_t>(std::clamp(row, 1, std::max(rowCount(), 1)) - 1)];
}

int StringGrid::bodyRowAt(int y) const {
  ensureLayout();
  if (y < 0 || rowCount() <= 1 || y >= bodyTops_.back()) return -1;
  // bodyTops_[0 .. rows-2] are the tops of rows 1 .. rows-1.
  const auto begin = bodyTops_.begin();
  const auto end = bodyTops_.begin() + (rowCount() - 1);
  const auto it = std::upper_bound(begin, end, y);
  return static_cast<int>(it - begin);  // the row whose top is the last at or above y
}

void StringGrid::updateScrollBars() {
  ensureLayout();
  int totalWidth = colLeft(colCount());
  const int bodyHeight = bodyTops_.back();
  verticalScrollBar()->setRange(0, std::max(0, bodyHeight - bodyViewHeight()));
  verticalScrollBar()->setPageStep(std::max(1, bodyViewHeight()));
  horizontalScrollBar()->setRange(0, std::max(0, totalWidth - viewport()->width()));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  viewport()->update();
}

QRect StringGrid::cellRect(int col, int row) const {
  if (col < 0 || col >= colCount() || row < 0 || row >= rowCount()) return {};
  const int x = colLeft(col) - horizontalScrollBar()->value();
  const int y = row == 0 ? 0 : headerPitch() + bodyTop(row) - verticalScrollBar()->value();
  return QRect(x, y, colWidth(col), rowHeight(row));
}

bool StringGrid::cellAt(const QPoint& pos, int* col, int* row) const {
  const int x = pos.x() + horizontalScrollBar()->value();
  int c = -1;
  for (int k = 0, left = 0; k < colCount(); ++k) {
    const int w = colWidths_[static_cast<size_t>(k)];
    if (x >= left && x < left + w) {
      c = k;
      break;
    }
    left += w + GridLineWidth;
  }
  if (c < 0) return false;
  int r = -1;
  if (pos.y() >= 0 && pos.y() < rowHeight(0)) {
    r = 0;
  } else if (pos.y() >= headerPitch()) {
    r = bodyRowAt(pos.y() - headerPitch() + verticalScrollBar()->value());
    if (r > 0 && pos.y() - headerPitch() + verticalScrollBar()->value() >= bodyTop(r) + rowHeight(r)) r = -1;
  }
  if (r < 0) return false;
  *col = c;
  *row = r;
  return true;
}

void StringGrid::scrollToRow(int row) {
  if (row < 1 || row >= rowCount()) return;
  ensureLayout();
  updateScrollBars();
  const int top = bodyTop(row);
  const int bottom = top + rowHeight(row);
  QScrollBar* bar = verticalScrollBar();
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (bottom > bar->value() + bodyViewHeight()) {
    bar->setValue(std::min(top, bottom - bodyViewHeight()));
  }
}

void StringGrid::paintEvent(QPaintEvent* event) {
  ensureLayout();
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, bodyColor());

  const int dx = horizontalScrollBar()->value();
  const int dy = verticalScrollBar()->value();
  const int viewHeight = viewport()->height();
  const int firstBody = std::max(1, bodyRowAt(dy));
  const bool focused = hasFocus();

  auto paintCell = [&](int c, int r, const QRect& rect) {
    if (!rect.intersects(area)) return;
    CellState state;
    state.selected = r > 0 && c == col_ && r == row_;
    state.focused = state.selected && focused;
    state.background = r == 0 ? headerColor() : (state.selected ? selectedColor() : bodyColor());
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, state.background);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    drawCellText(painter, rect, cell(c, r), defaultRowHeight_);
    if (drawCell_) {
      painter.save();
      drawCell_(painter, c, r, rect, state);
      painter.restore();
    }
    painter.restore();
    if (state.focused) {
      painter.save();
      QPen pen(Qt::black, 1, Qt::DotLine);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
      painter.restore();
    }
  };

  // Body rows first, clipped below the header row, then the header over them.
  painter.save();
  painter.setClipRect(QRect(0, headerPitch(), viewport()->width(), viewHeight - headerPitch()));
  for (int r = firstBody; r < rowCount(); ++r) {
    const int y = headerPitch() + bodyTop(r) - dy;
    if (y >= viewHeight) break;
    const int h = rowHeight(r);
    for (int c = 0, x = -dx; c < colCount(); ++c) {
      const int w = colWidth(c);
      paintCell(c, r, QRect(x, y, w, h));
      painter.fillRect(QRect(x + w, y, GridLineWidth, h + GridLineWidth), kBodyLine);
      x += w + GridLineWidth;
    }
    painter.fillRect(QRect(-dx, y + h, colLeft(colCount()), GridLineWidth), kBodyLine);
  }
  painter.restore();

  for (int c = 0, x = -dx; c < colCount(); ++c) {
    const int w = colWidth(c);
    paintCell(c, 0, QRect(x, 0, w, rowHeight(0)));
    painter.fillRect(QRect(x + w, 0, GridLineWidth, headerPitch()), kHeaderLine);
    x += w + GridLineWidth;
  }
  painter.fillRect(QRect(-dx, rowHeight(0), colLeft(colCount()), GridLineWidth), kHeaderLine);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  pressedCol_ = pressedRow_ = -1;
  if (event->button() != Qt::LeftButton) return;
  int c = 0;
  int r = 0;
  if (!cellAt(event->position().toPoint(), &c, &r) || r == 0) return;
  setCurrentCell(c, r);
  pressedCol_ = c;
  pressedRow_ = r;
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressedRow_ < 1) return;
  int c = 0;
  int r = 0;
  const bool same = cellAt(event->position().toPoint(), &c, &r) && c == pressedCol_ && r == pressedRow_;
  pressedCol_ = pressedRow_ = -1;
  if (same) emit cellClicked();
}

void StringGrid::moveCurrent(int col, int row) {
  if (rowCount() <= 1) return;
  setCurrentCell(std::clamp(col, 0, colCount() - 1), std::clamp(row, 1, rowCount() - 1));
  scrollToRow(row_);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  const int pageRows = std::max(1, bodyViewHeight() / (defaultRowHeight_ + GridLineWidth));
  switch (event->key()) {
    case Qt::Key_Up:
      moveCurrent(col_, row_ - 1);
      break;
    case Qt::Key_Down:
      moveCurrent(col_, row_ + 1);
      break;
    case Qt::Key_Left:
      moveCurrent(col_ - 1, row_);
      break;
    case Qt::Key_Right:
      moveCurrent(col_ + 1, row_);
      break;
    case Qt::Key_PageUp:
      moveCurrent(col_, row_ - pageRows);
      break;
    case Qt::Key_PageDown:
      moveCurrent(col_, row_ + pageRows);
      break;
    case Qt::Key_Home:
      moveCurrent(col_, 1);
      break;
    case Qt::Key_End:
      moveCurrent(col_, rowCount() - 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (rowCount() > 1) emit cellClicked();
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void StringGrid::scrollContentsBy(int, int) { viewport()->update(); }

void StringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  notifyGridCurrentCell(this);
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace kumipo::list
