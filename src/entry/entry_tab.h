#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kumipo::app {
class DiaryService;
struct PhotoStep;
}  // namespace kumipo::app
namespace kumipo::widgets {
class RadioGroup;
}

namespace kumipo::entry {

// The entry page "入力": one day's weight, body fat, calorie levels, comments
// and photo, for today or a chosen day, and the button that saves it into the
// diary. Every control is a public member whose objectName is its own name.
class EntryTab : public QWidget {
 public:
  explicit EntryTab(app::DiaryService& service, QWidget* parent = nullptr);
  ~EntryTab() override;

  // Entry reset: today, picker disabled, levels "ふつう", comments and photo
  // empty. Weight and body fat are left as they are.
  void SetEnter();
  // The start-up fill: weight and body fat from the newest record; levels,
  // comments and photo too when that record is today's ("0" and a reset when
  // the diary holds no record).
  void FillFromNewestRecord();

  // Controls, in the order of the page.
  widgets::RadioGroup* RdoGrp_Day = nullptr;
  QDateEdit* Dt_Enter_Day = nullptr;
  QLabel* Lbl_Weight = nullptr;
  QLineEdit* Edt_Weight = nullptr;
  QToolButton* SpdBtn_Wup = nullptr;
  QToolButton* SpdBtn_Wdwn = nullptr;
  QLabel* Lbl_kg = nullptr;
  QLabel* Lbl_Fat = nullptr;
  QLineEdit* Edt_Fat = nullptr;
  QToolButton* SpdBtn_Fup = nullptr;
  QToolButton* SpdBtn_Fdwn = nullptr;
  QLabel* Lbl_Per = nullptr;
  widgets::RadioGroup* RdoGrp_Cal_In = nullptr;
  QLabel* Img_In = nullptr;
  widgets::RadioGroup* RdoGrp_Cal_Out = nullptr;
  QLabel* Img_Out = nullptr;
  QLabel* Lbl_ComeIn = nullptr;
  QPlainTextEdit* RcEdt_ComeIn = nullptr;
  QLabel* Lbl_ComeOut = nullptr;
  QPlainTextEdit* RcEdt_ComeOut = nullptr;
  QPushButton* BtBtn_PicSel = nullptr;
  QLabel* Img_PicSel = nullptr;
  QPushButton* BtBtn_PicClear = nullptr;
  QPushButton* BtBtn_Save_Today = nullptr;
  QLabel* Image1 = nullptr;

  // The photo box's source name: the file the shown picture came from, or the
  // stored file name after a save.
  QString photoSourceName() const { return photoSource_; }
  // True when the photo box shows a picture.
  bool hasPhoto() const { return !photo_.isNull(); }
  // The picture the photo box shows, at its own pixel size.
  QImage photo() const { return photo_; }
  // The day of Dt_Enter_Day as a date serial (midnight).
  double enterDate() const;

  // Handlers of user actions (each runs inside the error boundary when a
  // control fires it; called directly they may raise).
  void RdoGrp_DayClick();
  void Dt_Enter_DayCloseUp();
  void ChangeDay();
  void SpdBtn_WupClick();
  void SpdBtn_WdwnClick();
  void SpdBtn_FupClick();
  void SpdBtn_FdwnClick();
  void BtBtn_Save_TodayClick();
  void BtBtn_PicSelClick();
  void BtBtn_PicClearClick();
  // The photo step of a save: the shown picture as the day's bitmap, or the
  // day's bitmap removed when the photo box is empty.
  app::PhotoStep SavePicture();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void setPhoto(const QImage& image);
  void clearPhoto();
  void loadDayPhoto(const QString& name);
  void showRecord(int index);
  void setEnterDate(double serial);

  app::DiaryService& service_;
  QString photoSource_;
  QImage photo_;
};

}  // namespace kumipo::entry
