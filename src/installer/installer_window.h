#pragma once

#include <QWidget>

#include "installer_folders.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kumipo::installer {

class MessageBoxService;
class PackageFiles;

// The installer's only window: the list of package names to remove, the
// target folder and the install and uninstall buttons.
class InstallerWindow : public QWidget {
  Q_OBJECT

 public:
  InstallerWindow(const InstallerFolders& folders, MessageBoxService& messages, const PackageFiles& files,
                  QWidget* parent = nullptr);

  QPlainTextEdit* removalListEdit;
  QLabel* targetFolderLabel;
  QPushButton* installButton;
  QPushButton* uninstallButton;

 public slots:
  // Install: copy the delivered packages into the system folder.
  void install();
  // Uninstall: delete the files named in the removal list from the system folder.
  void uninstall();

 private:
  InstallerFolders folders_;
  MessageBoxService& messages_;
  const PackageFiles& files_;
};

}  // namespace kumipo::installer
