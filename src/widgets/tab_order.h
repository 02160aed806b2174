#pragma once

#include <QList>

class QWidget;

namespace kumipo::widgets {

// Puts the controls of a page made after it joined its window (stops, in
// that order; a compound control brings its parts) where they would be had
// the page been made with the window: after the controls of the pages before
// it in its page control (or after the page tabs), before those of the pages
// after it and before whatever the window puts after the page control. A
// page on its own only has its stops chained in order.
void placeInTabOrder(QWidget* page, const QList<QWidget*>& stops);

}  // namespace kumipo::widgets
