#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "list/list_rules.h"

class QPainter;

namespace kumipo::list {

// The rows of the record list. Every cell reads as its text; a level cell
// also gives its level (LevelRole), and assistive technology reads each text
// with plain line feeds.
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int LevelRole = Qt::UserRole + 1;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Columns read as their headers, rows as their dates.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void setHeaders(const QStringList& headers);
  // The rows to show from the first; count rows in all, where rows past the
  // given ones stay as they were (empty when new).
  void setRows(std::vector<ListRow> rows, int count);

  const ListRow& row(int r) const { return rows_[static_cast<size_t>(r)]; }
  QString text(int r, int col) const;
  void setText(int r, int col, const QString& text);
  void setCommentHeight(int r, int height);

 private:
  QStringList headers_;
  std::vector<ListRow> rows_;
};

// The record list's table: exact column widths and row heights with a
// one-pixel grid line after each, a 20-pixel header row, and one current
// cell, moved by the mouse or the keys as in a spreadsheet. A click, Enter or
// Space on a cell reports cellClicked. The cells are painted by a delegate;
// photo cells may be painted by the window (setPhotoPainter).
class RecordTable : public QTableView {
  Q_OBJECT

 public:
  // Paints the photo cell of row on background; false leaves the cell to the
  // table, which writes the file name.
  using PhotoPainter = std::function<bool(QPainter&, int row, const QRect& cell, const QColor& background)>;

  explicit RecordTable(QWidget* parent = nullptr);

  RecordTableModel* records() const { return records_; }

  // Sizes of the cells without their grid line.
  int cellWidth(int col) const;
  void setCellWidth(int col, int width);
  int cellHeight(int row) const;
  void setCellHeight(int row, int height);
  // The cell's rectangle in viewport coordinates, grid line excluded.
  QRect cellRect(int row, int col) const;

  // The current cell, which is the selected one (the first cell to start with).
  void setCurrentCell(int row, int col);
  void scrollToRow(int row);

  void setPhotoPainter(PhotoPainter painter) { photoPainter_ = std::move(painter); }
  const PhotoPainter& photoPainter() const { return photoPainter_; }

  // The backgrounds of body cells, of the current cell and of the header row
  // and the date column.
  QColor bodyColor() const;
  QColor selectedColor() const;
  QColor headerColor() const;

 signals:
  void cellClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void moveCurrent(int row, int col);

  RecordTableModel* records_;
  PhotoPainter photoPainter_;
  QPersistentModelIndex pressed_;
  int keptRow_ = 0;
  int keptCol_ = 0;
};

// Writes text at the top-left of rect, left-aligned, one line per line break
// (CR LF, CR or LF) and lineHeight apart, never wrapped, with the painter's
// font and pen. Rows of at least lineHeight + 4 get a 2-pixel top margin.
void drawCellText(QPainter& painter, const QRect& rect, const QString& text, int lineHeight);

}  // namespace kumipo::list
