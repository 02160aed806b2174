#include <gtest/gtest.h>

#include <initializer_list>

#include "companions/boxing_game.h"

using namespace kumipo::companions;

namespace {

void tap(BoxingGame& g, Key k) {
  g.setKey(k, true);
  g.step();
  g.setKey(k, false);
}

void run(BoxingGame& g, int steps) {
  for (int i = 0; i < steps; ++i) g.step();
}

// A started fight against an opponent that does only what it is told, the
// fighters `distance` apart.
BoxingGame sparring(int level, double distance) {
  BoxingGame g(level);
  g.steerOpponent(true);
  tap(g, Key::Enter);
  g.placeFighters(400, 400 - distance);
  return g;
}

// Steps until the next punch reaches its landing step; false if none does.
bool untilImpact(BoxingGame& g, int most = 60) {
  const int before = g.impactCount();
  for (int i = 0; i < most && g.impactCount() == before; ++i) g.step();
  return g.impactCount() > before;
}

Command stance(bool guard, bool sway, bool duck) {
  Command c;
  c.guard = guard;
  c.sway = sway;
  c.duck = duck;
  return c;
}

}  // namespace

TEST(BoxingGame, PunchesAgainstEachStance) {
  const Command open{};
  const Command guard = stance(true, false, false);
  const Command sway = stance(false, true, false);
  const Command duck = stance(false, false, true);
  const Command lowGuard = stance(true, false, true);
  struct Case {
    const char* name;
    std::initializer_list<Key> held;  // held by the player before the punch key
    Key punchKey;
    Command defender;
    double distance;
    Punch punch;
    Outcome outcome;
    double damageFactor;  // of the punch's full damage
  } cases[] = {
      {"jab in reach", {}, Key::V, open, 140, Punch::LeftJab, Outcome::Landed, 1},
      {"jab out of reach", {}, Key::V, open, 160, Punch::LeftJab, Outcome::OutOfReach, 0},
      {"straight reaches further", {}, Key::B, open, 160, Punch::RightStraight, Outcome::Landed, 1},
      {"uppercut out of reach", {}, Key::M, open, 110, Punch::RightUppercut, Outcome::OutOfReach, 0},
      {"guard halves a straight", {}, Key::B, guard, 140, Punch::RightStraight, Outcome::Guarded, 0.5},
      {"guard halves a hook", {}, Key::N, guard, 100, Punch::RightHook, Outcome::Guarded, 0.5},
      {"sway beats a straight", {}, Key::B, sway, 140, Punch::RightStraight, Outcome::Avoided, 0},
      {"sway beats a jab", {}, Key::V, sway, 140, Punch::LeftJab, Outcome::Avoided, 0},
      {"sway loses to a hook", {}, Key::C, sway, 100, Punch::LeftHook, Outcome::Landed, 1},
      {"duck beats a hook", {}, Key::C, duck, 100, Punch::LeftHook, Outcome::Avoided, 0},
      {"duck beats a straight", {}, Key::B, duck, 140, Punch::RightStraight, Outcome::Avoided, 0},
      {"duck loses to an uppercut", {}, Key::M, duck, 90, Punch::RightUppercut, Outcome::Landed, 1.5},
      {"left body blow ignores a high guard", {Key::Down}, Key::C, guard, 100, Punch::LeftBody, Outcome::Landed, 1},
      {"right body blow ignores a high guard", {Key::Down}, Key::N, guard, 100, Punch::RightBody, Outcome::Landed, 1},
      {"low guard halves a body blow", {Key::Down}, Key::N, lowGuard, 100, Punch::RightBody, Outcome::Guarded, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxingGame g = sparring(5, c.distance);
    g.setOpponentCommand(c.defender);
    for (Key k : c.held) g.setKey(k, true);
    tap(g, c.punchKey);
    ASSERT_TRUE(untilImpact(g));
    ASSERT_TRUE(g.lastImpact().has_value());
    const Impact impact = *g.lastImpact();
    EXPECT_TRUE(impact.byPlayer);
    EXPECT_EQ(impact.punch, c.punch);
    EXPECT_EQ(impact.outcome, c.outcome);
    const double full = punchTraits(c.punch).damage * g.player().power;
    EXPECT_DOUBLE_EQ(g.opponent().maxHealth - g.opponent().health, full * c.damageFactor);
    EXPECT_EQ(g.player().hitsLanded, c.outcome == Outcome::Landed ? 1 : 0);
  }
}

TEST(BoxingGame, PlayersDefenceKeysWork) {
  struct Case {
    const char* name;
    Key defence;
    Punch punch;
    Outcome outcome;
  } cases[] = {
      {"up sways from a straight", Key::Up, Punch::RightStraight, Outcome::Avoided},
      {"down ducks a hook", Key::Down, Punch::LeftHook, Outcome::Avoided},
      {"space guards a hook", Key::Space, Punch::LeftHook, Outcome::Guarded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxingGame g = sparring(5, 100);
    g.setKey(c.defence, true);
    Command attack;
    attack.punch = c.punch;
    g.setOpponentCommand(attack);
    g.step();
    g.setOpponentCommand({});
    ASSERT_TRUE(untilImpact(g));
    EXPECT_FALSE(g.lastImpact()->byPlayer);
    EXPECT_EQ(g.lastImpact()->outcome, c.outcome);
  }
}

TEST(BoxingGame, StaminaRunsOutAndComesBackAndTheLevelSetsHowMuch) {
  // Jabs thrown into the air as fast as they go, until one is refused for
  // want of stamina.
  const auto jabsUntilRefused = [](int level) {
    BoxingGame g = sparring(level, 200);
    const double cost = punchTraits(Punch::LeftJab).stamina;
    int thrown = 0;
    for (; thrown < 100; ++thrown) {
      const double before = g.player().stamina;
      tap(g, Key::V);
      if (!g.player().punch) {
        EXPECT_LT(before, cost);
        break;
      }
      run(g, 20);  // out, back and ready
    }
    // Resting brings it back.
    run(g, 3 * BoxingGame::kStepsPerSecond);
    tap(g, Key::V);
    EXPECT_TRUE(g.player().punch.has_value());
    return thrown;
  };
  const int weakest = jabsUntilRefused(0);
  const int strongest = jabsUntilRefused(10);
  EXPECT_GT(weakest, 5);
  EXPECT_LT(weakest, 100);
  EXPECT_GT(strongest, weakest);

  // The level also sets the power: the same jab hurts more at level 10.
  BoxingGame weak = sparring(0, 140);
  BoxingGame strong = sparring(10, 140);
  for (BoxingGame* g : {&weak, &strong}) {
    tap(*g, Key::V);
    untilImpact(*g);
  }
  EXPECT_GT(weak.opponent().health, strong.opponent().health);
}

TEST(BoxingGame, ThreeRoundsOfAMinuteWithBreaksAndPauseThenAPointsDecision) {
  BoxingGame g = sparring(5, 140);
  EXPECT_EQ(g.phase(), Phase::Fighting);
  tap(g, Key::V);  // the one blow of the fight
  run(g, 30 * BoxingGame::kStepsPerSecond);
  // Paused, the clock stands still.
  tap(g, Key::Escape);
  EXPECT_EQ(g.phase(), Phase::Paused);
  const int left = g.roundStepsLeft();
  run(g, 600);
  EXPECT_EQ(g.roundStepsLeft(), left);
  tap(g, Key::Escape);
  EXPECT_EQ(g.phase(), Phase::Fighting);

  run(g, g.roundStepsLeft() - 1);
  EXPECT_EQ(g.phase(), Phase::Fighting);
  g.step();
  EXPECT_EQ(g.phase(), Phase::RoundBreak);
  run(g, BoxingGame::kBreakSteps);
  EXPECT_EQ(g.phase(), Phase::Fighting);
  EXPECT_EQ(g.round(), 2);
  EXPECT_EQ(g.roundStepsLeft(), BoxingGame::kRoundSteps);

  run(g, BoxingGame::kRoundSteps + BoxingGame::kBreakSteps);
  EXPECT_EQ(g.round(), 3);
  run(g, BoxingGame::kRoundSteps);
  EXPECT_EQ(g.phase(), Phase::Result);
  EXPECT_EQ(g.round(), 3);
  EXPECT_EQ(g.winner(), Winner::Player);
  EXPECT_EQ(g.player().hitsLanded, 1);
}

TEST(BoxingGame, KnockDownAtZeroHealthThenResultAndRestart) {
  BoxingGame g = sparring(10, 90);
  int uppercuts = 0;
  while (g.phase() == Phase::Fighting && uppercuts < 20) {
    tap(g, Key::M);
    ++uppercuts;
    run(g, 40);
  }
  EXPECT_EQ(g.phase(), Phase::KnockDown);
  EXPECT_EQ(g.opponent().health, 0);
  EXPECT_EQ(g.winner(), Winner::Player);
  EXPECT_EQ(g.player().hitsLanded, uppercuts);
  run(g, BoxingGame::kKnockDownSteps);
  EXPECT_EQ(g.phase(), Phase::Result);
  // Keys during the result change nothing until Enter starts a new match.
  tap(g, Key::V);
  EXPECT_EQ(g.phase(), Phase::Result);
  tap(g, Key::Enter);
  EXPECT_EQ(g.phase(), Phase::Fighting);
  EXPECT_EQ(g.round(), 1);
  EXPECT_EQ(g.opponent().health, g.opponent().maxHealth);
  EXPECT_EQ(g.player().hitsLanded, 0);
  EXPECT_EQ(g.winner(), Winner::None);
}

TEST(BoxingGame, OpponentFollowsItsPatternsFasterEachRoundAndTheSameEveryTime) {
  // Against a player who only stands there, the first blow comes sooner in
  // a later round.
  const auto stepsToFirstBlow = [](int round) {
    BoxingGame g(5);
    tap(g, Key::Enter);
    g.startRound(round);
    int steps = 0;
    while (g.player().health == g.player().maxHealth && steps < 20 * BoxingGame::kStepsPerSecond) {
      g.step();
      ++steps;
    }
    return steps;
  };
  const int first = stepsToFirstBlow(1);
  EXPECT_LT(first, 10 * BoxingGame::kStepsPerSecond);
  EXPECT_LT(stepsToFirstBlow(3), first);

  // The same keys give the same fight.
  const auto play = [] {
    BoxingGame g(4);
    tap(g, Key::Enter);
    for (int i = 0; i < 1200; ++i) {
      g.setKey(Key::Space, (i / 90) % 3 == 0);
      g.setKey(Key::Left, (i / 45) % 4 == 1);
      if (i % 37 == 0) g.setKey(Key::V, true);
      if (i % 37 == 1) g.setKey(Key::V, false);
      g.step();
    }
    return g;
  };
  const BoxingGame a = play();
  const BoxingGame b = play();
  EXPECT_GT(a.impactCount(), 10);
  EXPECT_EQ(a.player().health, b.player().health);
  EXPECT_EQ(a.opponent().health, b.opponent().health);
  EXPECT_EQ(a.player().x, b.player().x);
  EXPECT_EQ(a.opponent().x, b.opponent().x);
  EXPECT_EQ(a.impactCount(), b.impactCount());
}

TEST(BoxingGame, FightersStayInTheRingAndApart) {
  BoxingGame g = sparring(5, 160);
  Command forward;
  forward.move = 1;
  g.setOpponentCommand(forward);
  g.setKey(Key::Left, true);
  run(g, 300);
  EXPECT_GE(g.distance(), BoxingGame::kClosest);
  g.setKey(Key::Left, false);
  g.setKey(Key::Right, true);
  Command back;
  back.move = -1;
  g.setOpponentCommand(back);
  run(g, 600);
  EXPECT_LE(g.player().x, BoxingGame::kRingRight);
  EXPECT_GE(g.opponent().x, BoxingGame::kRingLeft);
}
