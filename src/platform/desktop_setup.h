#pragma once

#include <QString>

class QObject;
class QPixmap;
class QTranslator;

// What the program takes from the desktop before its first window: the fonts
// the layout was measured with and Qt's own texts in Japanese.
namespace kumipo::platform {

// Starts reading the system's font configuration (its files and the font
// caches) on a thread of its own, so that the reading overlaps the start of
// Qt's application object instead of delaying the first text the window
// measures. Call it once, before the application object is built; the first
// loadLayoutFonts waits for it. Without the call, Qt reads the configuration
// itself when it first needs a font.
void beginFontSetUp();

// The folder of the Tahoma-metric fonts that the layout's pixel sizes assume.
QString layoutFontFolder();

// Makes "Tahoma" resolve to the layout's Latin font (tahoma.ttf and
// tahomabd.ttf from fontFolder, when the system has no Tahoma of its own) and
// draws Japanese glyphs of Tahoma text with IPA P Gothic. A missing font
// folder or file is skipped quietly; returns true when a Tahoma is available.
bool loadLayoutFonts(const QString& fontFolder = layoutFontFolder());

// Puts the picture Qt's Fusion style draws every group box frame with into
// the pixmap cache, decoded by Qt's built-in PNG reader. Left to the style, the
// picture is loaded by file name, and Qt then loads every image plugin (and
// their libraries) to ask which one reads PNG, before the first window paints.
// Returns the cached picture (null when Qt has no such picture). Should Qt's
// cache key ever change, the style loads the picture itself as before.
QPixmap preloadGroupBoxFrame();

// Installs Qt's Japanese texts (button captions, file dialog) from
// translationsFolder, whatever the user's locale: the whole interface is
// Japanese. Returns the installed translator, owned by owner, or nullptr when
// the catalogue is missing (Qt's English texts stay then).
QTranslator* installQtJapaneseTexts(QObject* owner, const QString& translationsFolder = {});

}  // namespace kumipo::platform
