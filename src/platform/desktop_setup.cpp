#include "platform/desktop_setup.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QTranslator>
#include <thread>

namespace kumipo::platform {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

// The thread of beginFontSetUp, joined before the fonts are first asked for
// (and at the latest when the program ends).
class FontSetUp {
 public:
  ~FontSetUp() { wait(); }
  void begin() {
    if (!thread_.joinable()) thread_ = std::thread([] { FcInit(); });
  }
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

FontSetUp& fontSetUp() {
  static FontSetUp setUp;
  return setUp;
}

bool hasTahoma() { return QFontDatabase::families().contains(kTahoma, Qt::CaseInsensitive); }

// QPixmap::load's cache key for a file: its absolute path, modification
// time, size and pixel type, each number as the hex digits of its bytes from
// the lowest, low nibble first.
template <typename T>
QString hexBytes(T value) {
  static const char digits[] = "0123456789abcdef";
  QString out;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    const auto byte = static_cast<unsigned>((value >> (8 * i)) & 0xff);
    out += QLatin1Char(digits[byte & 0xf]);
    out += QLatin1Char(digits[byte >> 4]);
  }
  return out;
}

QString pixmapFileKey(const QFileInfo& info) {
  constexpr unsigned kPixmapType = 0;  // a colour pixmap, not a bitmap
  return QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
         hexBytes(static_cast<unsigned>(info.lastModified().toSecsSinceEpoch())) +
         hexBytes(static_cast<quint64>(info.size())) + hexBytes(kPixmapType);
}

}  // namespace

QString layoutFontFolder() { return QStringLiteral("/usr/share/wine/fonts"); }

void beginFontSetUp() { fontSetUp().begin(); }

bool loadLayoutFonts(const QString& fontFolder) {
  fontSetUp().wait();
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

QPixmap preloadGroupBoxFrame() {
  const QFileInfo info(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
  if (!info.exists()) return {};
  QImageReader reader(info.filePath(), "png");
  reader.setAutoDetectImageFormat(false);  // no plugin is asked
  const QPixmap frame = QPixmap::fromImage(reader.read());
  if (!frame.isNull()) QPixmapCache::insert(pixmapFileKey(info), frame);
  return frame;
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
