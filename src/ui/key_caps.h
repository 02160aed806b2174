#pragma once

#include <QImage>
#include <QString>

namespace kumipo::ui {

// A picture of a keyboard key cap with its legend, for the boxing help page.
QImage keyCapPicture(const QString& legend, int width, int height);

}  // namespace kumipo::ui
