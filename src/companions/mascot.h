#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>

class QPainter;

// The diary's mascot and colours, drawn in code for the companion programs.
namespace kumipo::companions {

struct BodyShape;

inline QColor mascotColour() { return QColor(225, 95, 55); }
inline QColor mascotLight() { return QColor(240, 150, 115); }
inline QColor skyBlue() { return QColor(166, 202, 240); }
inline QColor inkColour() { return QColor(60, 35, 30); }

// The Japanese user-interface face at an exact pixel height.
QFont japaneseFont(int pixels, bool bold = false);

// The mascot from the front with the given figure; centre is the middle of
// its torso. It stands about 270 pixels tall.
void paintMascotFront(QPainter& p, QPointF centre, const BodyShape& shape);

}  // namespace kumipo::companions
