#pragma once

#include <QDialog>

#include "store/csv/csv_import.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace kumipo::ui {

// The preview of a CSV import, shown before anything changes: the days new to
// the diary, the days identical to it, the differing days with both versions,
// the refused lines with their line number and reason, and the readings left
// out because their day had an earlier one. For differing days the user
// chooses once whether the diary's or the file's version stays.
class ImportPreviewDialog : public QDialog {
 public:
  // The dialog shows plan as it is: plan must outlive it.
  explicit ImportPreviewDialog(const csv::ImportPlan& plan, QWidget* parent = nullptr);

  // The choice for differing days.
  csv::OnConflict onConflict() const;

  QLabel* Lbl_ImportSummary = nullptr;
  QTabWidget* Tab_ImportLists = nullptr;
  QTableView* Grd_NewDays = nullptr;
  QTableView* Grd_SameDays = nullptr;
  QTableView* Grd_DiffDays = nullptr;
  QTableView* Grd_Refused = nullptr;
  QTableView* Grd_LeftOut = nullptr;
  QRadioButton* RdoBtn_KeepDiary = nullptr;
  QRadioButton* RdoBtn_TakeFile = nullptr;
  QPushButton* Btn_ImportOk = nullptr;
  QPushButton* Btn_ImportCancel = nullptr;
};

}  // namespace kumipo::ui
