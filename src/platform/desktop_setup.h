#pragma once

#include <QString>

class QObject;
class QTranslator;

// What the program takes from the desktop before its first window: the fonts
// the layout was measured with and Qt's own texts in Japanese.
namespace kumipo::platform {

// The folder of the Tahoma-metric fonts that the layout's pixel sizes assume.
QString layoutFontFolder();

// Makes "Tahoma" resolve to the layout's Latin font (tahoma.ttf and
// tahomabd.ttf from fontFolder, when the system has no Tahoma of its own) and
// draws Japanese glyphs of Tahoma text with IPA P Gothic. A missing font
// folder or file is skipped quietly; returns true when a Tahoma is available.
bool loadLayoutFonts(const QString& fontFolder = layoutFontFolder());

// Installs Qt's Japanese texts (button captions, file dialog) from
// translationsFolder, whatever the user's locale: the whole interface is
// Japanese. Returns the installed translator, owned by owner, or nullptr when
// the catalogue is missing (Qt's English texts stay then).
QTranslator* installQtJapaneseTexts(QObject* owner, const QString& translationsFolder = {});

}  // namespace kumipo::platform
