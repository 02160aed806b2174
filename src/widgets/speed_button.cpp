#include "widgets/speed_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace kumipo::widgets {

namespace {

// The 14 x 14 plus or minus glyph of a limit button.
QPixmap limitGlyph(bool plus) {
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor ink(0, 0, 0);
  p.fillRect(3, 6, 8, 2, ink);
  if (plus) p.fillRect(6, 3, 2, 8, ink);
  return pm;
}

}  // namespace

SpeedButton::SpeedButton(bool plus, QWidget* parent) : QToolButton(parent), glyph_(limitGlyph(plus)) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRepeat(false);
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  opt.icon = QIcon();
  opt.text.clear();
  p.drawComplexControl(QStyle::CC_ToolButton, opt);
  const int shift = isDown() ? 1 : 0;
  p.drawPixmap((width() - glyph_.width()) / 2 + shift, (height() - glyph_.height()) / 2 + shift, glyph_);
}

}  // namespace kumipo::widgets
