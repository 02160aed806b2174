#include "widgets/speed_button.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace kumipo::widgets {

namespace {

// The 14 x 14 plus or minus glyph of a limit button.
QPixmap limitGlyph(bool plus) {
  // At the screens' device pixel ratio, painted in its 14 x 14 coordinates.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(14, 14) * ratio);
  pm.setDevicePixelRatio(ratio);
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
  const QSize glyph = glyph_.deviceIndependentSize().toSize();
  p.drawPixmap((width() - glyph.width()) / 2 + shift, (height() - glyph.height()) / 2 + shift, glyph_);
}

}  // namespace kumipo::widgets
