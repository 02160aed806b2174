#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include "companions/body_shape.h"
#include "companions/body_shape_window.h"
#include "companions/mascot.h"
#include "driven_clock.h"

using namespace kumipo::companions;
using namespace std::chrono_literals;

namespace {
void expectSameShape(const BodyShape& a, const BodyShape& b) {
  EXPECT_DOUBLE_EQ(a.bodyHalfWidth, b.bodyHalfWidth);
  EXPECT_DOUBLE_EQ(a.bodyHalfHeight, b.bodyHalfHeight);
  EXPECT_DOUBLE_EQ(a.headHalfWidth, b.headHalfWidth);
  EXPECT_DOUBLE_EQ(a.legGap, b.legGap);
  EXPECT_DOUBLE_EQ(a.armSpread, b.armSpread);
}

bool holdsColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      if (image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}
}  // namespace

TEST(BodyShape, LevelZeroIsRoundestAndEachLevelSlimmer) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    EXPECT_LT(shapeForLevel(level).roundness(), shapeForLevel(level - 1).roundness());
  }
  expectSameShape(shapeForLevel(-3), shapeForLevel(0));
  expectSameShape(shapeForLevel(14), shapeForLevel(10));
}

TEST(BodyShape, ChangeRunsFromTheOldShapeToTheNewInAboutOneAndAHalfSeconds) {
  const BodyShape from = shapeForLevel(3);
  const BodyShape to = shapeForLevel(5);
  expectSameShape(blendShapes(from, to, morphFraction(0)), from);
  expectSameShape(blendShapes(from, to, morphFraction(kMorphMs)), to);
  expectSameShape(blendShapes(from, to, morphFraction(10 * kMorphMs)), to);
  expectSameShape(blendShapes(from, to, morphFraction(-100)), from);
  // Halfway in time is halfway in shape, and the change never turns back.
  EXPECT_DOUBLE_EQ(blendShapes(from, to, morphFraction(kMorphMs / 2)).bodyHalfWidth,
                   (from.bodyHalfWidth + to.bodyHalfWidth) / 2);
  double previous = from.bodyHalfWidth;
  for (int ms = 50; ms <= kMorphMs; ms += 50) {
    const double w = blendShapes(from, to, morphFraction(ms)).bodyHalfWidth;
    EXPECT_LE(w, previous) << ms;
    previous = w;
  }
  // A step back runs the other way.
  EXPECT_GT(blendShapes(to, from, 0.5).bodyHalfWidth, to.bodyHalfWidth);
}

TEST(BodyShape, TextsBelowTheMascot) {
  EXPECT_EQ(levelLine(3, 5), QStringLiteral("レベル 3 → 5"));
  const QString up = cheerLine(3, 5);
  const QString down = cheerLine(5, 3);
  const QString same = cheerLine(4, 4);
  EXPECT_NE(up, down);
  EXPECT_NE(up, same);
  EXPECT_NE(down, same);
  EXPECT_EQ(cheerLine(0, 10), up);
}

TEST(BodyShapeWindow, ShowsTheMascotAndClosesOnAKeyAClickOrByItself) {
  {
    DrivenClock clock;
    BodyShapeWindow w({3, true}, {5, true}, 10s, &clock);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("クミポ"));
    EXPECT_EQ(w.size(), QSize(400, 400));
    EXPECT_TRUE(w.noteText().isEmpty());
    const QImage picture = w.grab().toImage();
    EXPECT_TRUE(holdsColour(picture, mascotColour()));
    EXPECT_EQ(picture.pixelColor(5, 5), skyBlue());
    // The change starts from the old shape and arrives at the new one.
    expectSameShape(w.currentShape(), shapeForLevel(3));
    EXPECT_GT(w.currentShape().bodyHalfWidth, shapeForLevel(5).bodyHalfWidth);
    clock.advance(750ms);
    expectSameShape(w.currentShape(), blendShapes(shapeForLevel(3), shapeForLevel(5), morphFraction(750)));
    EXPECT_GT(w.currentShape().bodyHalfWidth, shapeForLevel(5).bodyHalfWidth);
    EXPECT_LT(w.currentShape().bodyHalfWidth, shapeForLevel(3).bodyHalfWidth);
    clock.advance(750ms);
    expectSameShape(w.currentShape(), shapeForLevel(5));

    QApplication::setActiveWindow(&w);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // A key held down since the diary's save only repeats: the window stays.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focus, &repeat);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(focus, Qt::Key_A);
    EXPECT_FALSE(w.isVisible());
  }
  {
    BodyShapeWindow w({0, false}, {2, true});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.noteText().isEmpty());
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(w.isVisible());
  }
  {
    DrivenClock clock;
    BodyShapeWindow w({4, true}, {4, true}, 150ms, &clock);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clock.advance(149ms);
    EXPECT_TRUE(w.isVisible());
    clock.advance(1ms);
    EXPECT_FALSE(w.isVisible());
  }
}
