#pragma once

#include <QDialog>
#include <QString>

#include "model/main_state.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kumipo::widgets {
class RadioGroup;
}

namespace kumipo::ui {

// The diet-plan dialog: the start date, the weight and body fat on that date,
// the two goals and the decimals of each measure. It edits the main window's
// state; "保存/閉じる" stores the plan there and in section Establish of the
// settings file, "キャンセル" and the close box discard it.
//
// Shown modally by the main window: DietPlanDialog dlg(state, this); dlg.exec();
// It fills its controls when shown and is destroyed by its owner after closing.
class DietPlanDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DietPlanDialog(MainState& main, QWidget* parent = nullptr);
  ~DietPlanDialog() override;

  QLabel* Lbl_DietStartDay;
  QDateEdit* Dt_DStrtD;
  QLabel* Lbl_W_DStrtDy;
  QLineEdit* Edt_W_DStrtDy;
  QLabel* Lbl_F_DStrtDy;
  QLineEdit* Edt_F_DStrtDy;
  QLabel* Lbl_W_Goal;
  QLineEdit* Edt_W_Goal;
  QLabel* Lbl_F_Goal;
  QLineEdit* Edt_F_Goal;
  widgets::RadioGroup* RdoGrp_W;
  widgets::RadioGroup* RdoGrp_F;
  QPushButton* Btn_Save;
  QPushButton* Btn_Cancel;

  void FormShow();
  void Edt_W_DStrtDyExit();
  void Edt_F_DStrtDyExit();
  void Edt_W_GoalExit();
  void Edt_F_GoalExit();
  void Btn_SaveClick();
  void Btn_CancelClick();
  void FormClose();
  void WriteIni_Establish(const QString& FileName);

  // Every way of closing (the buttons, the close box, Escape) ends here.
  void done(int result) override;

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

  MainState& main_;
  // Set when an exit check showed a message: the button press that moved the
  // focus is then dropped, so the user sees the corrected field first.
  bool dropNextPress_ = false;
};

}  // namespace kumipo::ui
