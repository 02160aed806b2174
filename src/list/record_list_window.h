#pragma once

#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

#include "list/list_rules.h"
#include "list/string_grid.h"
#include "service/diary_state.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace kumipo::list {

class PhotoCache;

// The record list: the diary records of the graph's date range in a grid,
// with the range, the calorie-level counts, wrapped comments and photos. It
// only reads the main window's state and the photo files.
class RecordListWindow : public QDialog {
  Q_OBJECT

 public:
  // startDay and endDay: the dates of the graph-settings pickers (serials).
  RecordListWindow(const service::DiaryState& main, double startDay, double endDay, QWidget* parent = nullptr);
  ~RecordListWindow() override;

  // 0 one-line rows; 1 comments wrapped; 2 comments wrapped and every photo
  // drawn; 3 the photo of row clickedPhotoRow drawn; 4 that photo closed.
  int showMode = 0;
  // The grid row whose photo cell was last clicked; 0 = none.
  int clickedPhotoRow = 0;

  QLabel* startDayLabel;
  QLineEdit* startDayEdit;
  QLabel* fromToLabel;
  QLabel* endDayLabel;
  QLineEdit* endDayEdit;
  QLabel* intakeLabel;
  QLabel* intakeLittleLabel;
  QLineEdit* intakeLittleCountEdit;
  QLabel* intakeNormalLabel;
  QLineEdit* intakeNormalCountEdit;
  QLabel* intakeManyLabel;
  QLineEdit* intakeManyCountEdit;
  QLabel* expenditureLabel;
  QLabel* expenditureLittleLabel;
  QLineEdit* expenditureLittleCountEdit;
  QLabel* expenditureNormalLabel;
  QLineEdit* expenditureNormalCountEdit;
  QLabel* expenditureManyLabel;
  QLineEdit* expenditureManyCountEdit;
  QPushButton* wrapCommentsButton;
  QPushButton* showPhotosButton;
  QPushButton* oneLineButton;
  QPushButton* closeButton;
  StringGrid* recordGrid;
  QLabel* photoWorkImage;  // a work picture under the grid; never seen

  // Builds the grid from the main window's state (every showing).
  void setUpGrid();
  // Fills rows and counts for mode 0, 1 or 2.
  void fillRows(int mode);
  // The diary was read again: rows and counts again, in the mode shown (a
  // clicked photo or comment closes).
  void showDiaryAgain();
  // A comment broken to fit columnWidth with the grid's font, and its row
  // height.
  Wrapped wrapComment(const QString& text, int columnWidth) const;
  // How the photo file PictureDir + name is drawn (state -1: no photo).
  PictureFit fitPhoto(const QString& name);
  void drawCell(QPainter& painter, int col, int row, const QRect& cellRect, const StringGrid::CellState& cellState);

 public slots:
  // A click on a comment or photo cell opens or closes that one cell.
  void toggleClickedCell();
  // The mode buttons: one-line rows, wrapped comments, every photo drawn.
  void showOneLineRows();
  void showWrappedComments();
  void showPhotos();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setModeFromButton(int mode);
  // The height the photo row needs in the current mode, or -1 to leave it.
  int photoRowHeight(int row, const PictureFit& fit) const;
  void queueRowHeight(int row, int height);
  QString photoPath(const QString& name) const;

  const service::DiaryState& main_;
  double start_;
  double end_;
  std::unique_ptr<PhotoCache> photos_;
  // Per grid row: the height its comments need as last filled or clicked.
  std::vector<int> commentHeight_;
  QHash<int, int> pendingHeights_;
  // Advances of single characters in the grid's font, for wrapping.
  mutable QHash<char16_t, qreal> advances_;
  mutable QString advancesFont_;
  bool paintFailed_ = false;
};

}  // namespace kumipo::list
