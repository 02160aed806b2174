#pragma once

#include <QColor>
#include <QFont>

// The look shared by every window of the diary.
namespace kumipo::platform {

// The sky blue of the windows, panels and date-axis band (RGB 166, 202, 240).
inline QColor skyBlue() { return QColor(166, 202, 240); }

// The user-interface font at an exact pixel height. Asks for Tahoma; where it
// is not installed, fontconfig's fallback serves and Japanese glyphs come
// from the installed Japanese font.
inline QFont tahomaPixels(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace kumipo::platform
