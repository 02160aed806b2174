#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "installer_folders.h"
#include "installer_window.h"
#include "message_box_service.h"
#include "package_files.h"

using namespace kumipo::installer;

namespace {

// The Tahoma-metric font the window's layout assumes, with Japanese glyphs
// from IPA P Gothic; without it the system's fallback serves.
void loadLayoutFonts() {
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive)) {
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      if (QFile::exists(QString::fromLatin1(file))) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
  }
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Kumipo_Install"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kumipo")));
  loadLayoutFonts();
  // Qt's own texts in Japanese, like the rest of the window.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }

  QtMessageBoxService messages;
  PackageFiles files;
  const InstallerFolders folders{packageSourceFolder(QCoreApplication::applicationDirPath()), systemFolder()};
  InstallerWindow window(folders, messages, files);
  window.show();
  return app.exec();
}
