#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleOptionViewItem>

#include "widgets/color_box.h"

namespace kumipo::widgets {
namespace {

TEST(ColorBoxTest, NamedColoursAndKeptValues) {
  ColorBox box;
  const int standard = box.count();
  EXPECT_GE(standard, 20);
  struct Case {
    int value;
    const char* name;
    bool added;
  };
  const Case cases[] = {
      {15780518, "スカイブルー", false},     {255, "赤", false},
      {0xC0DCC0, "マネーグリーン", false},   {0xF0FBFF, "クリーム", false},
      {0xA4A0A0, "ミディアムグレー", false}, {-16777201, "ボタンの表面", true},
      {ColorBox::NoneColor, "なし", true},   {0x123456, "#563412", true},
  };
  int extra = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.setSelectedColor(c.value);
    if (c.added) ++extra;
    EXPECT_EQ(box.selectedColor(), c.value);
    EXPECT_EQ(box.currentText(), QString::fromUtf8(c.name));
    EXPECT_EQ(box.count(), standard + extra);
  }
  box.setSelectedColor(0x123456);  // already there: not added twice
  EXPECT_EQ(box.count(), standard + extra);
  EXPECT_EQ(colorFromValue(ColorBox::NoneColor), QColor(Qt::white));
  EXPECT_EQ(colorFromValue(15780518), QColor(166, 202, 240));
  EXPECT_EQ(colorFromValue(-16777201), QApplication::palette().color(QPalette::Active, QPalette::Button));
  QStyleOptionViewItem opt;
  EXPECT_EQ(box.view()->itemDelegate()->sizeHint(opt, box.model()->index(0, 0)).height(), 16);
}

}  // namespace
}  // namespace kumipo::widgets
