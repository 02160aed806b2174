#include "widgets/tab_order.h"

#include <QTabWidget>

namespace kumipo::widgets {

namespace {

// The last control in the window's Tab order that belongs to pages, but not
// to the page at index or after it: the last control of an earlier page, or
// the page tabs.
QWidget* lastControlBefore(QTabWidget* pages, int index) {
  const auto onLaterPage = [&](const QWidget* w) {
    for (int i = index; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(w)) return true;
    return false;
  };
  QWidget* last = nullptr;
  for (QWidget* w = pages->nextInFocusChain(); w != pages && pages->isAncestorOf(w); w = w->nextInFocusChain())
    if (w->focusPolicy() != Qt::NoFocus && !onLaterPage(w)) last = w;
  return last;
}

}  // namespace

void placeInTabOrder(QWidget* page, const QList<QWidget*>& stops) {
  if (stops.isEmpty()) return;
  QWidget* previous = nullptr;
  qsizetype next = 0;
  QTabWidget* pages = nullptr;
  for (QWidget* p = page->parentWidget(); p && !pages; p = p->parentWidget()) pages = qobject_cast<QTabWidget*>(p);
  if (pages) {
    int index = -1;
    for (int i = 0; i < pages->count() && index < 0; ++i)
      if (pages->widget(i) == page || pages->widget(i)->isAncestorOf(page)) index = i;
    if (index >= 0) previous = lastControlBefore(pages, index);
  }
  if (!previous) previous = stops[next++];
  for (; next < stops.size(); ++next) {
    QWidget::setTabOrder(previous, stops[next]);
    previous = stops[next];
  }
}

}  // namespace kumipo::widgets
