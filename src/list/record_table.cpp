#include "list/record_table.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace kumipo::list {

namespace {

constexpr int kGridLine = 1;
const QColor kBodyLine(0xd0, 0xd0, 0xd0);
const QColor kHeaderLine(0x90, 0x90, 0x90);
const QColor kHeaderText(0, 0, 255);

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

QFont pixelFont(const QFont& base, int pixels) {
  QFont f = base;
  f.setPixelSize(pixels);
  return f;
}

// Cell colours of the level words: background and text, intake in reds,
// expenditure in blues, the heavier the level the deeper the shade.
struct Shade {
  QColor background;
  QColor text;
};
Shade levelShade(int col, Level level) {
  // Rows: intake, expenditure; columns: Low, Normal, High.
  static const Shade shades[2][3] = {
      {{QColor(255, 215, 215), Qt::black}, {QColor(255, 196, 196), Qt::black}, {QColor(255, 102, 102), Qt::white}},
      {{QColor(179, 179, 255), Qt::black}, {QColor(140, 140, 255), Qt::black}, {QColor(91, 91, 255), Qt::white}},
  };
  return shades[col == column::LevelIn ? 0 : 1][static_cast<int>(level)];
}

// Fills the cell and writes its text.
void writeCell(QPainter& painter, const QRect& cell, const QString& text, const QColor& background, const QColor& ink,
               const QFont& font) {
  painter.fillRect(cell, background);
  painter.setFont(font);
  painter.setPen(ink);
  drawCellText(painter, cell, text, LineHeight);
}

// Paints the body cells: the date column on the header's colour, the level
// words on their shades, photos through the table's photo painter, a light
// tint on the current cell and a dotted frame round it while the table has
// the focus, then the cell's grid lines.
class RecordCellDelegate : public QAbstractItemDelegate {
 public:
  explicit RecordCellDelegate(RecordTable* table) : QAbstractItemDelegate(table), table_(table) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect cell = option.rect.adjusted(0, 0, -kGridLine, -kGridLine);
    const bool current = index == table_->currentIndex();
    const QColor background = current ? table_->selectedColor() : table_->bodyColor();
    const QString text = index.data().toString();
    const QFont font = pixelFont(table_->font(), 13);  // 10 points

    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    switch (index.column()) {
      case column::Date:
        writeCell(*painter, cell, text, table_->headerColor(), Qt::black, font);
        break;
      case column::LevelIn:
      case column::LevelOut: {
        const Shade shade =
            levelShade(index.column(), static_cast<Level>(index.data(RecordTableModel::LevelRole).toInt()));
        writeCell(*painter, cell, text, shade.background, shade.text, font);
        break;
      }
      case column::Photo:
        if (table_->photoPainter() && table_->photoPainter()(*painter, index.row(), cell, background)) break;
        [[fallthrough]];
      default:
        writeCell(*painter, cell, text, background, Qt::black, font);
        break;
    }
    painter->restore();

    if (current && table_->hasFocus()) {
      painter->save();
      painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(cell.adjusted(0, 0, -1, -1));
      painter->restore();
    }
    painter->fillRect(QRect(cell.right() + 1, cell.top(), kGridLine, cell.height() + kGridLine), kBodyLine);
    painter->fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width(), kGridLine), kBodyLine);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {table_->cellWidth(index.column()) + kGridLine, table_->cellHeight(index.row()) + kGridLine};
  }

 private:
  RecordTable* table_;
};

// The header row: the column headers in blue on the header colour, with
// darker grid lines, at the exact height of the row.
class RecordHeader : public QHeaderView {
 public:
  explicit RecordHeader(RecordTable* table) : QHeaderView(Qt::Horizontal, table), table_(table) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(0);
    setFixedHeight(HeaderRowHeight + kGridLine);
  }

  QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), HeaderRowHeight + kGridLine}; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), table_->bodyColor());
    const QFont font = pixelFont(table_->font(), 12);  // 9 points
    int right = -offset();
    for (int c = 0; c < count(); ++c) {
      const int x = sectionViewportPosition(c);
      const int w = sectionSize(c) - kGridLine;
      const QRect cell(x, 0, w, HeaderRowHeight);
      right = x + w + kGridLine;
      if (!cell.adjusted(0, 0, kGridLine, kGridLine).intersects(event->rect())) continue;
      painter.save();
      painter.setClipRect(cell, Qt::IntersectClip);
      writeCell(painter, cell, model() ? model()->headerData(c, Qt::Horizontal).toString() : QString(),
                table_->headerColor(), kHeaderText, font);
      painter.restore();
      painter.fillRect(QRect(x + w, 0, kGridLine, HeaderRowHeight + kGridLine), kHeaderLine);
    }
    painter.fillRect(QRect(-offset(), HeaderRowHeight, right + offset(), kGridLine), kHeaderLine);
  }

 private:
  RecordTable* table_;
};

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

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return text(index.row(), index.column());
    case Qt::AccessibleTextRole: {
      QString t = text(index.row(), index.column());
      t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      return t;
    }
    case LevelRole:
      if (index.column() == column::LevelIn || index.column() == column::LevelOut) {
        return static_cast<int>(row(index.row()).levels[static_cast<size_t>(index.column() - column::LevelIn)]);
      }
      return {};
    default:
      return {};
  }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section >= 0 && section < columnCount() ? headers_[section] : QVariant();
  return section >= 0 && section < rowCount() ? text(section, column::Date) : QVariant();
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void RecordTableModel::setHeaders(const QStringList& headers) {
  beginResetModel();
  headers_ = headers;
  endResetModel();
}

void RecordTableModel::setRows(std::vector<ListRow> rows, int count) {
  beginResetModel();
  if (rows.size() > static_cast<size_t>(count)) rows.resize(static_cast<size_t>(count));
  const size_t given = rows.size();
  for (size_t r = given; r < static_cast<size_t>(count); ++r) {
    rows.push_back(r < rows_.size() ? std::move(rows_[r]) : ListRow{});
  }
  rows_ = std::move(rows);
  endResetModel();
}

QString RecordTableModel::text(int r, int col) const {
  if (r < 0 || r >= rowCount()) return {};
  const QStringList& cells = rows_[static_cast<size_t>(r)].cells;
  return col >= 0 && col < cells.size() ? cells[col] : QString();
}

void RecordTableModel::setText(int r, int col, const QString& text) {
  if (r < 0 || r >= rowCount() || col < 0 || col >= columnCount()) return;
  QStringList& cells = rows_[static_cast<size_t>(r)].cells;
  while (cells.size() <= col) cells << QString();
  cells[col] = text;
  emit dataChanged(index(r, col), index(r, col));
}

void RecordTableModel::setCommentHeight(int r, int height) {
  if (r >= 0 && r < rowCount()) rows_[static_cast<size_t>(r)].commentHeight = height;
}

RecordTable::RecordTable(QWidget* parent) : QTableView(parent), records_(new RecordTableModel(this)) {
  setHorizontalHeader(new RecordHeader(this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setDefaultSectionSize(LineHeight + kGridLine);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setTabKeyNavigation(false);
  setAutoScroll(false);
  setDragEnabled(false);
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollMode(ScrollPerPixel);
  verticalScrollBar()->setSingleStep(17);
  horizontalScrollBar()->setSingleStep(20);
  setItemDelegate(new RecordCellDelegate(this));
  setModel(records_);
  // The current cell stays where it was when the rows are filled again.
  connect(records_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (currentIndex().isValid()) {
      keptRow_ = currentIndex().row();
      keptCol_ = currentIndex().column();
    }
  });
  connect(records_, &QAbstractItemModel::modelReset, this, [this] {
    if (records_->rowCount() == 0) keptRow_ = 0;
    if (records_->rowCount() == 0 || records_->columnCount() == 0) return;
    setCurrentCell(std::min(keptRow_, records_->rowCount() - 1), std::min(keptCol_, records_->columnCount() - 1));
  });
}

int RecordTable::cellWidth(int col) const { return std::max(0, columnWidth(col) - kGridLine); }

void RecordTable::setCellWidth(int col, int width) { setColumnWidth(col, std::max(width, 0) + kGridLine); }

int RecordTable::cellHeight(int row) const { return std::max(0, rowHeight(row) - kGridLine); }

void RecordTable::setCellHeight(int row, int height) {
  if (row < 0 || row >= records_->rowCount() || cellHeight(row) == height) return;
  setRowHeight(row, std::max(height, 0) + kGridLine);
}

QRect RecordTable::cellRect(int row, int col) const {
  const QRect r = visualRect(records_->index(row, col));
  return r.isValid() ? r.adjusted(0, 0, -kGridLine, -kGridLine) : QRect();
}

void RecordTable::setCurrentCell(int row, int col) {
  const QModelIndex index = records_->index(row, col);
  if (!index.isValid()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

QColor RecordTable::bodyColor() const { return palette().color(QPalette::Base); }

QColor RecordTable::selectedColor() const {
  // A light tint of the highlight keeps black text readable.
  const QColor h = palette().color(QPalette::Highlight);
  const QColor b = bodyColor();
  return QColor((h.red() + 3 * b.red()) / 4, (h.green() + 3 * b.green()) / 4, (h.blue() + 3 * b.blue()) / 4);
}

QColor RecordTable::headerColor() const { return palette().color(QPalette::Button); }

void RecordTable::scrollToRow(int row) {
  if (row < 0 || row >= records_->rowCount()) return;
  updateGeometries();
  const int top = verticalHeader()->sectionPosition(row);
  const int bottom = top + cellHeight(row);
  const int view = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (bottom > bar->value() + view) {
    bar->setValue(std::min(top, bottom - view));
  }
}

void RecordTable::moveCurrent(int row, int col) {
  if (records_->rowCount() == 0) return;
  row = std::clamp(row, 0, records_->rowCount() - 1);
  setCurrentCell(row, std::clamp(col, 0, records_->columnCount() - 1));
  scrollToRow(row);
}

void RecordTable::keyPressEvent(QKeyEvent* event) {
  const int row = currentIndex().isValid() ? currentIndex().row() : keptRow_;
  const int col = currentIndex().isValid() ? currentIndex().column() : keptCol_;
  const int pageRows = std::max(1, viewport()->height() / (LineHeight + kGridLine));
  switch (event->key()) {
    case Qt::Key_Up:
      moveCurrent(row - 1, col);
      break;
    case Qt::Key_Down:
      moveCurrent(row + 1, col);
      break;
    case Qt::Key_Left:
      moveCurrent(row, col - 1);
      break;
    case Qt::Key_Right:
      moveCurrent(row, col + 1);
      break;
    case Qt::Key_PageUp:
      moveCurrent(row - pageRows, col);
      break;
    case Qt::Key_PageDown:
      moveCurrent(row + pageRows, col);
      break;
    case Qt::Key_Home:
      moveCurrent(0, col);
      break;
    case Qt::Key_End:
      moveCurrent(records_->rowCount() - 1, col);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (records_->rowCount() > 0) emit cellClicked();
      break;
    default:
      // Scrolling keys only: no search by typing, no copying.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void RecordTable::mousePressEvent(QMouseEvent* event) {
  pressed_ = QPersistentModelIndex();
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // A grid line belongs to no cell.
  if (!index.isValid() || !cellRect(index.row(), index.column()).contains(pos)) return;
  setCurrentCell(index.row(), index.column());
  pressed_ = index;
}

void RecordTable::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_.isValid()) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  const bool same = index.isValid() && index == pressed_ && cellRect(index.row(), index.column()).contains(pos);
  pressed_ = QPersistentModelIndex();
  if (same) emit cellClicked();
}

void RecordTable::mouseMoveEvent(QMouseEvent*) {}

// A second press is a press like the first.
void RecordTable::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

}  // namespace kumipo::list
