#include "graph/axis_captions.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "graph/axis_backgrounds.h"
#include "platform/error_boundary.h"
#include "widgets/color_box.h"

namespace kumipo::graph {
namespace {

// The common look of a caption: transparent, 10 pt Tahoma, no margins, sized
// to its text.
void setCaptionLook(QLabel* label, Qt::Alignment alignment, int color, const QString& caption) {
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_NoSystemBackground);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(10);
  label->setFont(font);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setMargin(0);
  label->setIndent(0);
  label->setContentsMargins(0, 0, 0, 0);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, widgets::colorFromValue(color));
  label->setPalette(palette);
  label->setText(caption);
  label->resize(label->sizeHint());
}

}  // namespace

DateCaption::DateCaption(QWidget* dateAxisPanel, int x, const QString& caption) : QLabel(dateAxisPanel) {
  setCaptionLook(this, Qt::AlignLeft, 0, caption);
  move(x - 8, 2);
  show();
}

WeightCaption::WeightCaption(QWidget* valueAxisPanel, int y, const QString& caption, int color)
    : QLabel(valueAxisPanel) {
  setCaptionLook(this, Qt::AlignRight, color, caption);
  // Right-justified and sized to the text: the right edge stays at 50 + 30.
  move(80 - width(), y - 7);
  show();
}

FatCaption::FatCaption(QWidget* valueAxisPanel, int y, const QString& caption, int color) : QLabel(valueAxisPanel) {
  setCaptionLook(this, Qt::AlignLeft, color, caption);
  move(2, y - 7);
  show();
}

QLabel* makeCaption(QWidget* panel, const Tick& tick, int weightColor, int fatColor) {
  switch (tick.axis) {
    case TickAxis::Date:
      return new DateCaption(panel, tick.position, tick.caption);
    case TickAxis::Weight:
      return new WeightCaption(panel, tick.position, tick.caption, weightColor);
    case TickAxis::Fat:
      break;
  }
  return new FatCaption(panel, tick.position, tick.caption, fatColor);
}

AxisImage::AxisImage(QWidget* panel, bool stretch) : QWidget(panel), stretch_(stretch) {
  setGeometry(panel->rect());
  setAutoFillBackground(false);
}

void AxisImage::setPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  update();
}

void AxisImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
  } else {
    painter.drawImage(0, 0, picture_);
  }
}

DateAxisImage::DateAxisImage(QWidget* dateAxisPanel) : AxisImage(dateAxisPanel, false) {
  setObjectName(QStringLiteral("Img_Cross"));
  show();
}

ValueAxisImage::ValueAxisImage(QWidget* valueAxisPanel) : AxisImage(valueAxisPanel, true) {
  setObjectName(QStringLiteral("Img_Vert"));
  show();
}

void ValueAxisImage::toggleShade() {
  shade_ = shade_ == Shade::Light ? Shade::Dark : Shade::Light;
  setPicture(shade_ == Shade::Dark ? axisBackgrounds().darkValueAxis() : axisBackgrounds().lightValueAxis());
}

void ValueAxisImage::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ValueAxisImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) platform::runGuarded([this] { toggleShade(); });
}

}  // namespace kumipo::graph
