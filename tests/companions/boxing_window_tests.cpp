#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "companions/boxing_window.h"
#include "companions/mascot.h"

using namespace kumipo::companions;

TEST(BoxingWindow, KeysFromTheKeyboardPlayTheGame) {
  BoxingWindow w(7, true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::setActiveWindow(&w);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("クミポ ボクシング"));
  EXPECT_EQ(w.size(), QSize(640, 480));
  EXPECT_EQ(w.game().phase(), Phase::Title);
  EXPECT_EQ(w.game().level(), 7);

  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_Return);
  QTRY_COMPARE(w.game().phase(), Phase::Fighting);
  // The clock runs on the timer.
  const int left = w.game().roundStepsLeft();
  QTRY_VERIFY(w.game().roundStepsLeft() < left - 10);

  // Down held with C: a left body blow, thrown from the crouch.
  QTest::keyPress(focus, Qt::Key_Down);
  QTest::keyClick(focus, Qt::Key_C);
  QTRY_VERIFY(w.game().player().punch.has_value() || w.game().player().stunSteps > 0);
  if (w.game().player().punch) {
    EXPECT_EQ(*w.game().player().punch, Punch::LeftBody);
  }
  QTest::keyRelease(focus, Qt::Key_Down);

  QTest::keyClick(focus, Qt::Key_Escape);
  QTRY_COMPARE(w.game().phase(), Phase::Paused);
  const QImage paused = w.grab().toImage();
  EXPECT_EQ(paused.size(), QSize(640, 480));
  QTest::keyClick(focus, Qt::Key_Escape);
  QTRY_COMPARE(w.game().phase(), Phase::Fighting);
}
