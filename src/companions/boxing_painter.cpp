/*
 * Turns the state of a BoxingGame into one picture, reading the game without changing it. paint()
 * lays down the cached ring first, then the opponent, the player, the scores and, outside the
 * fighting phase, a text box, so later layers cover earlier ones. A fighter's stance and stun set
 * its hips, torso and head, and the gloves and arms are placed from those. In these coordinates y
 * grows downwards, so subtracting raises a point. The only state kept between frames is the ring
 * image.
 */
#include "companions/boxing_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "companions/boxing_game.h"
#include "companions/mascot.h"

namespace kumipo::companions {

namespace {

// The y of the ground under the fighters; hips, knees, posts and ropes are measured up from it.
constexpr double kFloor = 400;

QPen roundPen(const QColor& colour, qreal width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// One fighter's colours.
struct Look {
  QColor body, light, gloves, trunks;
};
// As globals these can be initialised before main has created the QApplication, so the colour
// functions called here must not depend on it.
const Look kMascotLook{mascotColour(), mascotLight(), QColor(200, 30, 40), QColor(40, 60, 140)};
const Look kSparringLook{QColor(95, 110, 140), QColor(135, 150, 180), QColor(30, 90, 200), QColor(200, 200, 205)};

// Rounds up to whole seconds, so 0:00 shows only when no step is left: 3600 and 3599 steps both
// give 1:00, 1 step gives 0:01.
QString timeText(int steps) {
  const int seconds = (steps + BoxingGame::kStepsPerSecond - 1) / BoxingGame::kStepsPerSecond;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The fraction is clamped, so a value below zero or above the maximum stays inside the frame. With
// fromRight the right edge is the fixed one and the bar shrinks towards it.
void drawBar(QPainter& p, const QRectF& r, double fraction, const QColor& colour, bool fromRight) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 50, 160));
  p.drawRect(r);
  const double w = r.width() * std::clamp(fraction, 0.0, 1.0);
  p.setBrush(colour);
  p.drawRect(fromRight ? QRectF(r.right() - w, r.top(), w, r.height()) : QRectF(r.left(), r.top(), w, r.height()));
}

}  // namespace

BoxingPainter::BoxingPainter() { ring(1.0); }

// Keeps one image, for the latest ratio; another ratio redraws it and replaces the old one. The
// returned reference is to that same image, so its content changes with such a call.
const QImage& BoxingPainter::ring(qreal ratio) const {
  if (!ring_.isNull() && ring_.devicePixelRatio() == ratio) return ring_;
  ring_ = QImage(QSize(kWidth, kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
  // Must come before the painter is opened: it lets the drawing below use 640 x 480 coordinates
  // whatever the pixel size, for example 960 x 720 pixels at ratio 1.5.
  ring_.setDevicePixelRatio(ratio);
  QPainter p(&ring_);
  p.setRenderHint(QPainter::Antialiasing);
  // Hall in the diary's sky blue, darkening towards the top.
  QLinearGradient hall(0, 0, 0, kFloor);
  hall.setColorAt(0, skyBlue().darker(160));
  hall.setColorAt(1, skyBlue());
  p.fillRect(QRectF(0, 0, kWidth, kFloor), hall);
  // Canvas and apron.
  p.fillRect(QRectF(0, kFloor, kWidth, kHeight - kFloor), QColor(70, 80, 110));
  // Narrower at the back (30 to 610) than at the front (0 to 640), which gives the floor its
  // depth.
  QPolygonF canvas{QPointF(30, kFloor - 20), QPointF(610, kFloor - 20), QPointF(640, kFloor + 24),
                   QPointF(0, kFloor + 24)};
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 235, 225));
  p.drawPolygon(canvas);
  // Corner posts and three ropes.
  p.setBrush(QColor(60, 60, 70));
  p.drawRect(QRectF(24, kFloor - 150, 12, 150));
  p.drawRect(QRectF(604, kFloor - 150, 12, 150));
  const QColor ropes[] = {QColor(220, 50, 50), QColor(245, 245, 245), QColor(50, 90, 220)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(roundPen(ropes[i], 4));
    // The ropes lie at y 260, 298 and 336, top to bottom.
    const double y = kFloor - 140 + i * 38;
    p.drawLine(QPointF(30, y), QPointF(610, y));
  }
  p.end();
  return ring_;
}

// The ring image is opaque and fills the whole picture, so nothing of the previous frame remains.
// The player is drawn after the opponent and covers it where they overlap.
void BoxingPainter::paint(QPainter& p, const BoxingGame& game) const {
  p.drawImage(0, 0, ring(p.device() ? p.device()->devicePixelRatioF() : 1.0));
  p.setRenderHint(QPainter::Antialiasing);
  paintFighter(p, game.opponent(), false, game.level());
  paintFighter(p, game.player(), true, game.level());
  paintScores(p, game);
  paintScreen(p, game);
}

// All horizontal offsets are multiplied by s, the facing, so one set of numbers draws both
// fighters as mirror images. The painter's state is saved and restored because a fallen fighter is
// drawn through a rotation that must not reach the scores.
void BoxingPainter::paintFighter(QPainter& p, const Fighter& f, bool mascot, int level) const {
  const Look& look = mascot ? kMascotLook : kSparringLook;
  const double s = f.facing;
  p.save();
  if (f.health <= 0) {
    // Knocked down: flat on the canvas, head away from the other fighter.
    p.translate(f.x, kFloor - 6);
    // The two translations make the feet the pivot. Positive angles turn clockwise on screen, so a
    // fighter facing right (s = 1) turns by -84 degrees and falls to the left, onto its back.
    p.rotate(-s * 84);
    p.translate(-f.x, -(kFloor - 6));
  }
  const bool duck = f.defence == Defence::Duck || f.defence == Defence::LowGuard;
  const bool sway = f.defence == Defence::Sway;
  const bool stunned = f.stunSteps > 0;
  const double x = f.x;
  // Standing puts the hips at y 328 and the head at 232; ducking puts them at 350 and 260, so the
  // head drops further than the hips.
  const double hipY = duck ? kFloor - 50 : kFloor - 72;
  // The first match wins: a stance held while stunned decides the lean, and the backward tilt of
  // the stun shows only without a sway or duck.
  const double lean = sway ? -s * 26 : duck ? s * 14 : stunned ? -s * 10 : 0;
  // The mascot's waist follows the diary's level: rounder at 0, slim at 10.
  const double halfWidth = mascot ? 22 + (10 - level) * 1.6 : 24;
  const double torsoY = hipY - 38;
  const QPointF torso(x + lean * 0.5, torsoY);
  const QPointF head(x + lean, torsoY - 58 + (duck ? 6 : 0));

  // Legs, the back one a shade darker.
  const double kneeY = (hipY + kFloor) / 2;
  p.setPen(roundPen(look.body.darker(125), 12));
  p.drawPolyline(QPolygonF{QPointF(x - s * 4, hipY), QPointF(x - s * 16, kneeY), QPointF(x - s * 24, kFloor - 4)});
  p.setPen(roundPen(look.body, 12));
  p.drawPolyline(
      QPolygonF{QPointF(x + s * 4, hipY), QPointF(x + s * (duck ? 24 : 14), kneeY), QPointF(x + s * 18, kFloor - 4)});

  // Where the gloves are: at rest by the chin, covering face or body in the
  // guard, travelling towards the other fighter in a punch.
  const QPointF shoulder(torso.x() + s * 6, torso.y() - 26);
  // The resting places; the guards below replace both, and a punch then replaces only the hand
  // that throws it, so the other hand stays in its guard.
  QPointF front(head.x() + s * 30, head.y() + 22);
  QPointF rear(head.x() + s * 14, head.y() + 30);
  if (f.defence == Defence::Guard) {
    front = QPointF(head.x() + s * 24, head.y() + 2);
    rear = QPointF(head.x() + s * 18, head.y() + 14);
  } else if (f.defence == Defence::LowGuard) {
    front = QPointF(torso.x() + s * (halfWidth + 10), torso.y() - 4);
    rear = QPointF(torso.x() + s * (halfWidth + 4), torso.y() + 10);
  }
  if (f.punch) {
    const PunchTraits& traits = punchTraits(*f.punch);
    const double e = f.punchExtension();
    // The glove stops 40 short of the punch's reach, because reach is measured between the
    // fighters' centres. A reach of 120, say, puts it 40 out at half extension and 80 at full.
    const double reachX = x + s * (traits.reach - 40) * e;
    double y = head.y() + 4;
    if (traits.body) y = torsoY;
    if (*f.punch == Punch::RightUppercut) y = torsoY + (head.y() - 6 - torsoY) * e;  // rises from below
    // The sine is 0 at rest and at full extension and 1 halfway, so the hook arcs up to 18 above a
    // straight line.
    if (*f.punch == Punch::LeftHook || *f.punch == Punch::RightHook) y -= 18 * std::sin(e * 3.14159);
    // At small extensions reachX is still close to the body, so the front glove's place serves as
    // the least distance; without it the fist would jump back into the chest as the punch starts.
    const QPointF glove(std::abs(reachX - x) > std::abs(front.x() - x) ? reachX : front.x(), y);
    // The lead (front) hand throws the left punches, the rear hand the right.
    const bool left = *f.punch == Punch::LeftJab || *f.punch == Punch::LeftHook || *f.punch == Punch::LeftBody;
    if (left) {
      front = glove;
    } else {
      rear = glove;
    }
  }
  // Leaves its own pen and brush set on p, so whatever is drawn afterwards has to choose both
  // again.
  const auto arm = [&](const QPointF& hand, const QColor& colour) {
    p.setPen(roundPen(colour, 10));
    p.drawLine(shoulder, hand);
    p.setPen(roundPen(look.gloves.darker(130), 1.5));
    p.setBrush(look.gloves);
    p.drawEllipse(hand, 12, 11);
  };
  // Drawn before the torso so that the body hides part of it; the front arm comes after the head
  // for the opposite reason.
  arm(rear, look.body.darker(125));

  // Torso with trunks, then the head.
  p.setPen(roundPen(look.body.darker(125), 1.5));
  p.setBrush(look.body);
  p.drawEllipse(torso, halfWidth, 42);
  p.setPen(Qt::NoPen);
  p.setBrush(look.light);
  p.drawEllipse(QPointF(torso.x() + s * halfWidth * 0.3, torso.y() + 4), halfWidth * 0.55, 28);
  p.setBrush(look.trunks);
  p.drawRect(QRectF(x - halfWidth * 0.9, hipY - 10, halfWidth * 1.8, 18));
  p.setPen(roundPen(look.body.darker(125), 1.5));
  p.setBrush(look.body);
  p.drawEllipse(head, 25, 24);
  if (!mascot) {
    // Head guard of the sparring partner.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 110));
    // Qt counts these angles in sixteenths of a degree: the chord starts at 20 degrees and spans
    // 140, a cap over the top of the head.
    p.drawChord(QRectF(head.x() - 26, head.y() - 26, 52, 52), 20 * 16, 140 * 16);
  }
  // Eye and mouth on the side the fighter faces.
  p.setPen(Qt::NoPen);
  p.setBrush(inkColour());
  if (stunned) {
    p.setPen(roundPen(inkColour(), 2.5));
    const QPointF eye(head.x() + s * 12, head.y() - 4);
    p.drawLine(eye + QPointF(-4, -4), eye + QPointF(4, 4));
    p.drawLine(eye + QPointF(-4, 4), eye + QPointF(4, -4));
  } else {
    p.drawEllipse(QPointF(head.x() + s * 12, head.y() - 4), 3.5, 4.5);
  }
  if (mascot) {
    // A stunned eye has left an ink pen set, which would otherwise outline the cheek.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 170, 200));
    p.drawEllipse(QPointF(head.x() + s * 6, head.y() + 8), 6, 4);
  }
  arm(front, look.body);

  if (stunned) {
    // A burst where the blow landed.
    p.setPen(roundPen(QColor(255, 220, 40), 3));
    const QPointF c(head.x() + s * 28, head.y() - 18);
    // Eight rays, 45 degrees apart, each from 5 to 13 away from the centre.
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159 / 4;
      p.drawLine(c + QPointF(std::cos(a) * 5, std::sin(a) * 5), c + QPointF(std::cos(a) * 13, std::sin(a) * 13));
    }
  }
  p.restore();
}

// The opponent's figures are on the left and the player's on the right, matching their sides of
// the ring. Both pairs of bars are anchored at the outer edge, 16 from the border, and empty
// towards it.
void BoxingPainter::paintScores(QPainter& p, const BoxingGame& game) const {
  const Fighter& me = game.player();
  const Fighter& them = game.opponent();
  p.setPen(Qt::white);
  p.setFont(japaneseFont(14, true));
  p.drawText(QRectF(16, 8, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("スパーリング相手"));
  p.drawText(QRectF(424, 8, 200, 18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("クミポ"));
  drawBar(p, QRectF(16, 30, 220, 12), them.health / them.maxHealth, QColor(90, 210, 90), false);
  drawBar(p, QRectF(16, 46, 220, 6), them.stamina / them.maxStamina, QColor(250, 200, 60), false);
  drawBar(p, QRectF(404, 30, 220, 12), me.health / me.maxHealth, QColor(90, 210, 90), true);
  drawBar(p, QRectF(404, 46, 220, 6), me.stamina / me.maxStamina, QColor(250, 200, 60), true);
  p.setPen(Qt::white);
  p.setFont(japaneseFont(12));
  p.drawText(QRectF(16, 56, 220, 16), Qt::AlignLeft, QStringLiteral("ヒット %1").arg(them.hitsLanded));
  p.drawText(QRectF(404, 56, 220, 16), Qt::AlignRight, QStringLiteral("ヒット %1").arg(me.hitsLanded));
  p.setFont(japaneseFont(16, true));
  p.drawText(QRectF(240, 6, 160, 22), Qt::AlignCenter, QStringLiteral("ラウンド %1").arg(game.round()));
  p.setFont(japaneseFont(22, true));
  p.drawText(QRectF(240, 28, 160, 28), Qt::AlignCenter, timeText(game.roundStepsLeft()));
}

// Each phase fills in a title and a list of lines, and one shared box is then sized to fit them.
// Fighting returns early and leaves the ring uncovered; an empty QString makes a blank line.
void BoxingPainter::paintScreen(QPainter& p, const BoxingGame& game) const {
  QStringList lines;
  QString title;
  switch (game.phase()) {
    case Phase::Fighting:
      return;
    case Phase::Title:
      title = QStringLiteral("クミポ ボクシング");
      // Rounded rather than cut off, since a factor such as 1.15 times 100 can come out just under
      // 115.
      lines << QStringLiteral("レベル %1　パワー %2%　スタミナ %3")
                   .arg(game.level())
                   .arg(std::lround(game.player().power * 100))
                   .arg(std::lround(game.player().maxStamina))
            << QString() << QStringLiteral("V 左ジャブ　B 右ストレート　C 左フック　N 右フック　M 右アッパー")
            << QStringLiteral("スペース ガード　← 前に出る　↑ スウェー　↓ ダッキング　→ 後ろに下がる")
            << QStringLiteral("↓＋C 左ボディ　↓＋N 右ボディ　Esc 一時停止") << QString()
            << QStringLiteral("Enter でスタート");
      break;
    case Phase::Paused:
      title = QStringLiteral("一時停止");
      lines << QStringLiteral("Esc で再開　Enter で最初から");
      break;
    case Phase::RoundBreak:
      title = QStringLiteral("ラウンド %1 終了").arg(game.round());
      lines << QStringLiteral("次はラウンド %1").arg(game.round() + 1);
      break;
    case Phase::KnockDown:
      title = QStringLiteral("ダウン！");
      break;
    case Phase::Result: {
      title = QStringLiteral("試合終了");
      const QString winner = game.winner() == Winner::Player     ? QStringLiteral("クミポの勝ち！")
                             : game.winner() == Winner::Opponent ? QStringLiteral("スパーリング相手の勝ち")
                                                                 : QStringLiteral("引き分け");
      // Nobody's health at zero means that the match went to a decision.
      const bool knockOut = game.player().health <= 0 || game.opponent().health <= 0;
      lines << (knockOut ? QStringLiteral("%1 ラウンド ノックアウト").arg(game.round())
                         : QStringLiteral("%1 ラウンド 判定").arg(game.round()))
            << QStringLiteral("ヒット数　クミポ %1　スパーリング相手 %2")
                   .arg(game.player().hitsLanded)
                   .arg(game.opponent().hitsLanded)
            << winner << QString() << QStringLiteral("Enter でもう一度");
      break;
    }
  }
  const double height = 70 + lines.size() * 24;
  const QRectF box(40, (kHeight - height) / 2 - 20, kWidth - 80, height);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 30, 60, 200));
  p.drawRoundedRect(box, 12, 12);
  p.setPen(Qt::white);
  p.setFont(japaneseFont(28, true));
  p.drawText(QRectF(box.left(), box.top() + 12, box.width(), 40), Qt::AlignCenter, title);
  p.setFont(japaneseFont(15));
  for (int i = 0; i < lines.size(); ++i) {
    p.drawText(QRectF(box.left(), box.top() + 58 + i * 24, box.width(), 24), Qt::AlignCenter, lines[i]);
  }
}

}  // namespace kumipo::companions
