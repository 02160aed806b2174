#pragma once

#include <QDialog>
#include <QHash>
#include <memory>
#include <vector>

#include "list/list_rules.h"
#include "list/string_grid.h"
#include "model/main_state.h"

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
  // Start and End: the dates of the graph-settings pickers (serials).
  RecordListWindow(const MainState& main, double Start, double End, QWidget* parent = nullptr);
  ~RecordListWindow() override;

  // 0 one-line rows; 1 comments wrapped; 2 comments wrapped and every photo
  // drawn; 3 the photo of row PicRow drawn; 4 the photo of row PicRow closed.
  int ShowMode = 0;
  // The grid row whose photo cell was last clicked; 0 = none.
  int PicRow = 0;

  QLabel* Lbl_StartDay2;
  QLineEdit* Edt_StartDay;
  QLabel* Lbl_FromTo;
  QLabel* Lbl_EndDay2;
  QLineEdit* Edt_EndDay;
  QLabel* Lbl_CalIn;
  QLabel* Lbl_CalIn_Little;
  QLineEdit* Edt_CalIn_Little;
  QLabel* Lbl_CalIn_Stand;
  QLineEdit* Edt_CalIn_Stand;
  QLabel* Lbl_CalIn_Many;
  QLineEdit* Edt_CalIn_Many;
  QLabel* Lbl_CalOut;
  QLabel* Lbl_CalOut_Little;
  QLineEdit* Edt_CalOut_Little;
  QLabel* Lbl_CalOut_Stand;
  QLineEdit* Edt_CalOut_Stand;
  QLabel* Lbl_CalOut_Many;
  QLineEdit* Edt_CalOut_Many;
  QPushButton* BtBtn_Wrap;
  QPushButton* BtBtn_Picture;
  QPushButton* BtBtn_One;
  QPushButton* BtBtn_Close;
  StringGrid* StrGrd;
  QLabel* Img_Tmp;  // a work picture under the grid; never seen

  // Builds the grid from the main window's state (every showing).
  void FormShow();
  void SetMLStrGrd();
  // Fills rows and counts for mode 0, 1 or 2.
  void DataToStrGrd(int Mode);
  // A comment broken to fit Width with the grid's font, and its row height.
  Wrapped WrapCell(const QString& Text, int Width) const;
  // How the photo file PictureDir + Name is drawn (state -1: no photo).
  PictureFit SetPicture(const QString& Name);
  void StrGrdDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect, const StringGrid::CellState& State);
  void StrGrdClick();

  void BtBtn_OneClick();
  void BtBtn_WrapClick();
  void BtBtn_PictureClick();
  void BtBtn_CloseClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setModeFromButton(int mode);
  // The height the photo row needs in the current mode, or -1 to leave it.
  int photoRowHeight(int row, const PictureFit& fit) const;
  void queueRowHeight(int row, int height);
  QString photoPath(const QString& name) const;

  const MainState& main_;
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
