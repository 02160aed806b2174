#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace kumipo::widgets {

// Names a control (its objectName) and puts it at the exact geometry given.
template <typename W>
W* place(W* widget, const char* name, const QRect& geometry) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}
template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
  return place(widget, name, QRect(left, top, width, height));
}

// A new control of type W on parent, named and placed as place() does.
template <typename W>
W* placed(QWidget* parent, const char* name, int left, int top, int width, int height) {
  return place(new W(parent), name, left, top, width, height);
}

}  // namespace kumipo::widgets
