#pragma once

#include <QColor>
#include <QTabBar>
#include <QTabWidget>

namespace kumipo::ui {

// Tabs drawn by the page control's owner: each caption is written at the
// tab's left + 4, top + 6 on the control's brush colour; nothing else of a
// tab is painted, and active and inactive tabs look alike.
class OwnerDrawnTabBar : public QTabBar {
 public:
  explicit OwnerDrawnTabBar(QWidget* parent = nullptr);
  QColor brushColor;

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
  void paintEvent(QPaintEvent* event) override;
};

// A page control whose tabs are drawn by OwnerDrawnTabBar.
class OwnerDrawnPageControl : public QTabWidget {
 public:
  explicit OwnerDrawnPageControl(QWidget* parent = nullptr);
  OwnerDrawnTabBar* ownerTabBar() const { return bar_; }

 private:
  OwnerDrawnTabBar* bar_;
};

}  // namespace kumipo::ui
