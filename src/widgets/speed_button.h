#pragma once

#include <QPixmap>
#include <QToolButton>

namespace kumipo::widgets {

// A flat bevelled button that never takes the focus, with a 14 x 14 plus or
// minus glyph drawn centred at its natural size whatever the style's margins.
// A press shifts the glyph one pixel down and right.
class SpeedButton final : public QToolButton {
 public:
  SpeedButton(bool plus, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap glyph_;
};

}  // namespace kumipo::widgets
