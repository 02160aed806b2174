#include "ui/owner_drawn_tabs.h"

#include <QPainter>

#include "platform/ui_style.h"

namespace kumipo::ui {

OwnerDrawnTabBar::OwnerDrawnTabBar(QWidget* parent) : QTabBar(parent), brushColor(platform::skyBlue()) {
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
}

QSize OwnerDrawnTabBar::tabSizeHint(int) const { return QSize(80, 25); }

void OwnerDrawnTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  const QFontMetrics fm(font());
  for (int i = 0; i < count(); ++i) {
    const QRect r = tabRect(i);
    const QString caption = tabText(i);
    const QRect text(r.left() + 4, r.top() + 6, fm.horizontalAdvance(caption), fm.height());
    p.fillRect(text, brushColor);
    p.setPen(Qt::black);
    p.drawText(text.left(), text.top() + fm.ascent(), caption);
  }
}

OwnerDrawnPageControl::OwnerDrawnPageControl(QWidget* parent) : QTabWidget(parent), bar_(new OwnerDrawnTabBar(this)) {
  setTabBar(bar_);
}

}  // namespace kumipo::ui
