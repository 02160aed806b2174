#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace kumipo::companions {

// A companion program's window; it announces each frame it has painted.
class CompanionWindow : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 signals:
  void framePainted();
};

// Start-up measurements and tests set KUMIPO_FIRST_FRAME_EXIT: the program
// then prints one line, "first-frame " and describe()'s text, as soon as the
// window has painted its first frame, and ends. Without the variable this
// does nothing.
void quitAfterFirstFrameIfAsked(CompanionWindow& window, std::function<QString()> describe);

}  // namespace kumipo::companions
