#pragma once

#include <QDialog>
#include <QString>
#include <cstddef>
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
  // The list of backups, newest first, all known at once.
  explicit RestoreDialog(const std::vector<BackupEntry>& backups, QWidget* parent = nullptr);
  // An empty list that fills as showBackup() is called.
  explicit RestoreDialog(QWidget* parent = nullptr);

  // Shows the backup that is place `place` of the newest-first listing, among
  // those shown so far in that order, whatever order they come in. Until the
  // person picks a row, the newest readable backup shown is the one chosen.
  void showBackup(std::size_t place, const BackupEntry& entry);

  // The path of the backup chosen; empty when none is.
  QString chosenPath() const;

  QTableWidget* backupGrid = nullptr;
  QPushButton* restoreButton = nullptr;
  QPushButton* cancelButton = nullptr;

 private:
  void updateButtons();
  struct Shown {
    std::size_t place;
    BackupEntry entry;
  };
  std::vector<Shown> shown_;  // the rows of the grid, in order
  bool pickedByPerson_ = false;
  bool choosing_ = false;  // a row is being chosen for the person
};

// The restore command: shows the backups; when the user restores one, the
// current workbook is backed up, the chosen backup replaces it, the diary is
// loaded again and the windows redraw. Cancel changes nothing. How it ended is shown
// (a failure in the standard error box, the workbook then as it was); true
// unless the restore was cancelled or failed.
bool restoreFromBackup(QWidget* parent, service::DiaryService& service);

}  // namespace kumipo::ui
