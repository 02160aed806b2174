#pragma once

#include <QPixmap>

// Small pictures of the entry page, drawn in code.
namespace kumipo::entry {

// A plate with fork and knife, beside the intake levels (25 x 25, transparent).
QPixmap intakePicture();
// A running figure, beside the expenditure levels (48 x 66, transparent).
QPixmap expenditurePicture();
// The glyph of a spin button: a small arrow pointing up or down (14 x 14).
QPixmap arrowGlyph(bool up);

}  // namespace kumipo::entry
