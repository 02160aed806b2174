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

DateCaption::DateCaption(QWidget* Pnl_CrossAxle, const MainState& state) : QLabel(Pnl_CrossAxle) {
  setCaptionLook(this, Qt::AlignLeft, 0, state.CrossCaption);
  move(state.AxisPos - 8, 2);
  show();
}

WeightCaption::WeightCaption(QWidget* Pnl_VerticalAxle, const MainState& state) : QLabel(Pnl_VerticalAxle) {
  setCaptionLook(this, Qt::AlignRight, state.graph.weightLineColor.value(), state.VertCaption);
  // Right-justified and sized to the text: the right edge stays at 50 + 30.
  move(80 - width(), state.AxisPos - 7);
  show();
}

FatCaption::FatCaption(QWidget* Pnl_VerticalAxle, const MainState& state) : QLabel(Pnl_VerticalAxle) {
  setCaptionLook(this, Qt::AlignLeft, state.graph.fatLineColor.value(), state.VertCaption);
  move(2, state.AxisPos - 7);
  show();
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

DateAxisImage::DateAxisImage(QWidget* Pnl_CrossAxle) : AxisImage(Pnl_CrossAxle, false) {
  setObjectName(QStringLiteral("Img_Cross"));
  show();
}

ValueAxisImage::ValueAxisImage(QWidget* Pnl_VerticalAxle) : AxisImage(Pnl_VerticalAxle, true) {
  setObjectName(QStringLiteral("Img_Vert"));
  Tag = 2;
  show();
}

void ValueAxisImage::Img_VertClick() {
  if (Tag == 2) {
    setPicture(axisBackgrounds().Img_VerticalAxle3());
    Tag = 3;
  } else {
    setPicture(axisBackgrounds().Img_VerticalAxle2());
    Tag = 2;
  }
}

void ValueAxisImage::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ValueAxisImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) platform::runGuarded([this] { Img_VertClick(); });
}

}  // namespace kumipo::graph
