#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace kumipo::service {
class DiaryService;
}

namespace kumipo::ui {

// One backup as the restore list shows it.
struct BackupEntry {
  QString path;
  QString when;  // "YYYY/MM/DD HH:MM:SS" of the backup
  bool readable = false;
  int records = 0;    // readable only
  QString newestDay;  // "YYYY/MM/DD" of the latest record; empty when none
};

// The backups of a workbook, newest first, each read to tell what it holds.
std::vector<BackupEntry> describeBackups(const service::DiaryService& service);

// The list of backups to restore from: date and time, record count and newest
// record date; a backup that does not read as a diary is marked and cannot be
// chosen. Accepted with a chosen backup, or rejected.
class RestoreDialog : public QDialog {
 public:
  explicit RestoreDialog(const std::vector<BackupEntry>& backups, QWidget* parent = nullptr);

  // The path of the backup chosen; empty when none is.
  QString chosenPath() const;

  QTableWidget* backupGrid = nullptr;
  QPushButton* restoreButton = nullptr;
  QPushButton* cancelButton = nullptr;

 private:
  void updateButtons();
  std::vector<BackupEntry> backups_;
};

// The restore command: shows the backups; when the user restores one, the
// current workbook is backed up, the chosen backup replaces it, the diary is
// loaded again and the windows redraw. Cancel changes nothing. How it ended is shown
// (a failure in the standard error box, the workbook then as it was); true
// unless the restore was cancelled or failed.
bool restoreFromBackup(QWidget* parent, service::DiaryService& service);

}  // namespace kumipo::ui
