#pragma once

#include <QDialog>
#include <QString>

#include "model/diet_plan.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kumipo::widgets {
class RadioGroup;
}

namespace kumipo::service {
class DiaryService;
}

namespace kumipo::ui {

// The diet-plan dialog: the start date, the weight and body fat on that date,
// the two goals and the decimals of each measure. It shows the plan in effect
// and checks each number as the user leaves its field; "保存/閉じる" hands the
// plan to the diary service, which makes it the plan in effect and writes
// section Establish of the settings file; "キャンセル" and the close box
// discard it.
//
// Shown modally by the main window: DietPlanDialog dlg(service, this); dlg.exec();
// It fills its controls when shown and is destroyed by its owner after closing.
class DietPlanDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DietPlanDialog(service::DiaryService& service, QWidget* parent = nullptr);
  ~DietPlanDialog() override;

  // Controls; each keeps its objectName (given beside it in the constructor).
  QLabel* startDayLabel;
  QDateEdit* startDayPicker;
  QLabel* startWeightLabel;
  QLineEdit* startWeightEdit;
  QLabel* startFatLabel;
  QLineEdit* startFatEdit;
  QLabel* goalWeightLabel;
  QLineEdit* goalWeightEdit;
  QLabel* goalFatLabel;
  QLineEdit* goalFatEdit;
  widgets::RadioGroup* weightDecimalsGroup;
  widgets::RadioGroup* fatDecimalsGroup;
  QPushButton* saveButton;
  QPushButton* cancelButton;

 public slots:
  // Plan -> controls; runs when the dialog is shown.
  void showPlan();
  // Exit checks of the four number fields.
  void checkStartWeight();
  void checkStartFat();
  void checkGoalWeight();
  void checkGoalFat();
  // "保存/閉じる": the plan is saved (a failure is told) and the dialog closes.
  void saveAndClose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The controls whose events the dialog watches.
  QList<QWidget*> filtered() const;
  void buildControls();
  void connectHandlers();
  void centreOnScreen();
  void checkStart(QLineEdit* edit, const QString& stored);
  void checkGoal(QLineEdit* goal, QLineEdit* start, const QString& message);

  service::DiaryService& service_;
  const model::DietPlan& stored_;  // the plan in effect
  // Set when an exit check showed a message: the button press that moved the
  // focus is then dropped, so the user sees the corrected field first.
  bool dropNextPress_ = false;
};

}  // namespace kumipo::ui
