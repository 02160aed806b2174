#pragma once

#include <QString>
#include <QWidget>

namespace kumipo::widgets {

// A new control of type W on parent, named (its objectName) and placed at the
// exact geometry given.
template <typename W>
W* placed(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace kumipo::widgets
