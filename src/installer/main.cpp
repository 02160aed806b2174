#include <QApplication>

#include "Unit_Installer.h"
#include "installer_folders.h"
#include "message_box_service.h"
#include "package_files.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Kumipo_Install"));

  QtMessageBoxService messages;
  PackageFiles files;
  const InstallerFolders folders{packageSourceFolder(QCoreApplication::applicationDirPath()),
                                 systemFolder()};
  TForm_Installer Form_Installer(folders, messages, files);
  Form_Installer.show();
  return app.exec();
}
