#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "core/day_number.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kumipo::service {
class DiaryService;
struct PhotoStep;
}  // namespace kumipo::service
namespace kumipo::widgets {
class RadioGroup;
}

namespace kumipo::entry {

// The entry page "入力": one day's weight, body fat, calorie levels, comments
// and photo, for today or a chosen day, and the button that saves it into the
// diary. Every control is a public member; its objectName is the control's
// name in the system (`Edt_Weight`, `BtBtn_Save_Today`).
class EntryTab : public QWidget {
  Q_OBJECT

 public:
  explicit EntryTab(service::DiaryService& service, QWidget* parent = nullptr);
  ~EntryTab() override;

  // Entry reset: today, picker disabled, levels "ふつう", comments and photo
  // empty. Weight and body fat are left as they are.
  void resetEntry();
  // The start-up fill: weight and body fat from the newest record; levels,
  // comments and photo too when that record is today's ("0" and a reset when
  // the diary holds no record).
  void fillFromNewestRecord();

  // Controls, in the order of the page.
  widgets::RadioGroup* dayChoiceGroup = nullptr;
  QDateEdit* dayPicker = nullptr;
  QLabel* weightLabel = nullptr;
  QLineEdit* weightEdit = nullptr;
  QToolButton* weightUpButton = nullptr;
  QToolButton* weightDownButton = nullptr;
  QLabel* kgLabel = nullptr;
  QLabel* fatLabel = nullptr;
  QLineEdit* fatEdit = nullptr;
  QToolButton* fatUpButton = nullptr;
  QToolButton* fatDownButton = nullptr;
  QLabel* percentLabel = nullptr;
  widgets::RadioGroup* intakeLevelGroup = nullptr;
  QLabel* intakeImage = nullptr;
  widgets::RadioGroup* expenditureLevelGroup = nullptr;
  QLabel* expenditureImage = nullptr;
  QLabel* intakeCommentLabel = nullptr;
  QPlainTextEdit* intakeCommentEdit = nullptr;
  QLabel* expenditureCommentLabel = nullptr;
  QPlainTextEdit* expenditureCommentEdit = nullptr;
  QPushButton* pickPhotoButton = nullptr;
  QLabel* photoBox = nullptr;
  QPushButton* clearPhotoButton = nullptr;
  QPushButton* saveButton = nullptr;
  QLabel* iconWorkImage = nullptr;  // a hidden control kept for its name and place; shows nothing

  // The photo box's source name: the file the shown picture came from, or the
  // stored file name after a save.
  QString photoSourceName() const { return photoSource_; }
  // True when the photo box shows a picture.
  bool hasPhoto() const { return !photo_.isNull(); }
  // The picture the photo box shows, at its own pixel size.
  QImage photo() const { return photo_; }
  // The day of the day picker.
  DayNumber enteredDay() const;

  // The photo step of a save: the shown picture as the day's bitmap, or the
  // day's bitmap removed when the photo box is empty.
  service::PhotoStep photoStep();

 public slots:
  // Handlers of user actions (each runs inside the error boundary when a
  // control fires it; called directly they may raise).
  void switchDayChoice();
  void loadPickedDay();
  void loadDay();
  void raiseWeight();
  void lowerWeight();
  void raiseFat();
  void lowerFat();
  void saveDay();
  void pickPhoto();
  // Empties the photo box; the next save deletes the day's photo.
  void clearPhoto();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void setPhoto(const QImage& image);
  void loadDayPhoto(const QString& name);
  void showRecord(int index);
  void setEnterDay(DayNumber day);

  service::DiaryService& service_;
  QString photoSource_;
  QImage photo_;
};

}  // namespace kumipo::entry
