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

  QLabel* summaryLabel = nullptr;
  QTabWidget* Tab_ImportLists = nullptr;
  QTableView* newDaysGrid = nullptr;
  QTableView* sameDaysGrid = nullptr;
  QTableView* differingDaysGrid = nullptr;
  QTableView* refusedLinesGrid = nullptr;
  QTableView* leftOutGrid = nullptr;
  QRadioButton* keepDiaryButton = nullptr;
  QRadioButton* takeFileButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};

}  // namespace kumipo::ui
