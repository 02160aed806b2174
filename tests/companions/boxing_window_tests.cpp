#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "companions/boxing_window.h"
#include "companions/mascot.h"
#include "driven_clock.h"

using namespace kumipo::companions;
using namespace std::chrono_literals;

TEST(BoxingWindow, KeysFromTheKeyboardPlayTheGame) {
  DrivenClock clock;
  BoxingWindow w(7, true, &clock);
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
  EXPECT_EQ(w.game().phase(), Phase::Title);  // keys act on the next step
  clock.advance(50ms);                        // ticks at 16, 32 and 48 ms: two steps are due
  EXPECT_EQ(w.game().phase(), Phase::Fighting);
  // The game steps at 60 a second of the window's clock.
  const int left = w.game().roundStepsLeft();
  clock.advance(1000ms);
  EXPECT_EQ(w.game().roundStepsLeft(), left - 60);
  // Time up to the next step, which the round clock counts.
  const auto oneStep = [&] {
    const int before = w.game().roundStepsLeft();
    for (int ms = 0; ms < 100 && w.game().roundStepsLeft() == before; ++ms) clock.advance(1ms);
    ASSERT_EQ(w.game().roundStepsLeft(), before - 1);
  };

  // Down held with C: a left body blow, thrown from the crouch.
  QTest::keyPress(focus, Qt::Key_Down);
  QTest::keyClick(focus, Qt::Key_C);
  oneStep();
  ASSERT_TRUE(w.game().player().punch.has_value());
  EXPECT_EQ(*w.game().player().punch, Punch::LeftBody);
  QTest::keyRelease(focus, Qt::Key_Down);

  QTest::keyClick(focus, Qt::Key_Escape);
  clock.advance(50ms);
  EXPECT_EQ(w.game().phase(), Phase::Paused);
  const QImage paused = w.grab().toImage();
  EXPECT_EQ(paused.size(), QSize(640, 480));
  const int pausedAt = w.game().roundStepsLeft();
  clock.advance(1000ms);
  EXPECT_EQ(w.game().roundStepsLeft(), pausedAt);  // the round clock stands still
  QTest::keyClick(focus, Qt::Key_Escape);
  clock.advance(50ms);
  EXPECT_EQ(w.game().phase(), Phase::Fighting);
  EXPECT_LT(w.game().roundStepsLeft(), pausedAt);
}
