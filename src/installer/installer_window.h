#pragma once

#include <QWidget>

#include "installer_folders.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class MessageBoxService;
class PackageFiles;

// The installer's only window: the list of package names to remove, the
// target folder and the install and uninstall buttons.
class InstallerWindow : public QWidget {
  Q_OBJECT

 public:
  InstallerWindow(const InstallerFolders& folders, MessageBoxService& messages, const PackageFiles& files,
                  QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QLabel* Label1;
  QPushButton* Button1;
  QPushButton* Button2;

 public slots:
  // Install: copy the delivered packages into the system folder.
  void Button1Click();
  // Uninstall: delete the files named in Memo1 from the system folder.
  void Button2Click();

 private:
  InstallerFolders folders_;
  MessageBoxService& messages_;
  const PackageFiles& files_;
};
