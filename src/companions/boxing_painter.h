#pragma once

#include <QImage>

class QPainter;

namespace kumipo::companions {

class BoxingGame;
struct Fighter;

// Draws the boxing game's 640 x 480 picture: the ring, both fighters in
// their stances, the scores and the screens between the fights.
class BoxingPainter {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  BoxingPainter();
  // Paints in 640 x 480 coordinates, at the device pixel ratio of p's device.
  void paint(QPainter& p, const BoxingGame& game) const;

 private:
  void paintFighter(QPainter& p, const Fighter& f, bool mascot, int level) const;
  void paintScores(QPainter& p, const BoxingGame& game) const;
  void paintScreen(QPainter& p, const BoxingGame& game) const;

  // What never moves, drawn once for each device pixel ratio it is shown at.
  const QImage& ring(qreal ratio) const;
  mutable QImage ring_;
};

}  // namespace kumipo::companions
