#include "platform/desktop_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace kumipo::platform {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

bool hasTahoma() { return QFontDatabase::families().contains(kTahoma, Qt::CaseInsensitive); }

}  // namespace

QString layoutFontFolder() { return QStringLiteral("/usr/share/wine/fonts"); }

bool loadLayoutFonts(const QString& fontFolder) {
  if (!hasTahoma()) {
    const QDir dir(fontFolder);
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
      const QString path = dir.filePath(QString::fromLatin1(file));
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
  }
  // Glyphs that Tahoma lacks (all Japanese text) come from the proportional
  // Japanese gothic rather than from whatever fontconfig prefers.
  if (!QFont::substitutes(kTahoma).contains(QStringLiteral("IPAPGothic"))) {
    QFont::insertSubstitution(kTahoma, QStringLiteral("IPAPGothic"));
  }
  return hasTahoma();
}

QTranslator* installQtJapaneseTexts(QObject* owner, const QString& translationsFolder) {
  const QString folder =
      translationsFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsFolder;
  auto* translator = new QTranslator(owner);
  if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace kumipo::platform
