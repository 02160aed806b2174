#include "companions/boxing_game.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kumipo::companions {

namespace {

// Reach in pixels between the fighters' centres; steps at 60 per second.
constexpr std::array<PunchTraits, 7> kPunches{{
    {150, 6, 8, 4, 4, false},     // left jab: long, quick, light
    {165, 10, 12, 8, 7, false},   // right straight: the longest
    {118, 12, 14, 10, 9, false},  // left hook
    {118, 12, 14, 11, 9, false},  // right hook
    {96, 14, 16, 14, 11, false},  // right uppercut: close and heavy
    {112, 11, 14, 7, 8, true},    // left body blow
    {112, 11, 14, 8, 8, true},    // right body blow
}};

constexpr int kStunSteps = 10;              // long enough to show, short enough to answer the next blow
constexpr double kPlayerMoveSpeed = 150;    // pixels per second
constexpr double kOpponentMoveSpeed = 110;  // at round 1's pace
constexpr double kDuckedUppercut = 1.5;     // a ducked head meets the uppercut
constexpr double kGuardFactor = 0.5;
constexpr double kBodyBlowStamina = 6;  // a body blow also winds the defender
constexpr double kBlockStamina = 2;
constexpr double kPlayerStart = 400;
constexpr double kOpponentStart = 240;

bool isStraightLine(Punch p) { return p == Punch::LeftJab || p == Punch::RightStraight; }
bool isLeft(Punch p) { return p == Punch::LeftJab || p == Punch::LeftHook || p == Punch::LeftBody; }
bool ducked(Defence d) { return d == Defence::Duck || d == Defence::LowGuard; }

// The opponent's patterns, played in turn: short, readable combinations.
struct Move {
  enum class Kind { Throw, Guard, Back } kind;
  Punch punch = Punch::LeftJab;
  int steps = 0;
};
const std::vector<std::vector<Move>>& patterns() {
  using K = Move::Kind;
  static const std::vector<std::vector<Move>> list{
      {{K::Throw, Punch::LeftJab}, {K::Throw, Punch::LeftJab}, {K::Throw, Punch::RightStraight}, {K::Back, {}, 24}},
      {{K::Guard, {}, 50}, {K::Throw, Punch::LeftHook}},
      {{K::Throw, Punch::LeftJab}, {K::Throw, Punch::RightUppercut}, {K::Back, {}, 30}},
      {{K::Throw, Punch::LeftBody}, {K::Throw, Punch::RightHook}},
      {{K::Throw, Punch::LeftJab}, {K::Throw, Punch::RightStraight}, {K::Throw, Punch::LeftHook}, {K::Back, {}, 30}},
  };
  return list;
}

int scaled(int steps, double speed) { return std::max(1, static_cast<int>(std::lround(steps / speed))); }

}  // namespace

const PunchTraits& punchTraits(Punch punch) { return kPunches[static_cast<std::size_t>(punch)]; }

int Fighter::windupSteps() const { return punch ? std::max(2, scaled(punchTraits(*punch).windup, speed)) : 0; }

double Fighter::punchExtension() const {
  if (!punch) return 0;
  const int windup = windupSteps();
  if (punchStep <= windup) return static_cast<double>(punchStep) / windup;
  const int recovery = punchTraits(*punch).recovery;
  return std::max(0.0, 1.0 - static_cast<double>(punchStep - windup) / recovery);
}

BoxingGame::BoxingGame(int level) : level_(std::clamp(level, 0, 10)) {
  player_.facing = -1;
  player_.power = 0.7 + 0.06 * level_;
  player_.maxStamina = 60 + 6 * level_;
  player_.staminaPerSecond = 6 + 0.6 * level_;
  player_.stamina = player_.maxStamina;
  opponent_.facing = 1;
  opponent_.power = 0.8;  // a sparring partner: it hits a little softer than a level-2 player
  opponent_.maxStamina = 100;
  opponent_.staminaPerSecond = 10;
  opponent_.stamina = opponent_.maxStamina;
  placeFighters(kPlayerStart, kOpponentStart);
}

double BoxingGame::opponentSpeed(int round) { return 1.0 + 0.25 * (std::clamp(round, 1, kRounds) - 1); }

void BoxingGame::setKey(Key key, bool isDown) {
  const auto k = static_cast<std::size_t>(key);
  // A press is remembered until the next step, so a quick tap is never lost.
  if (isDown && !keys_[k]) tapped_[k] = true;
  keys_[k] = isDown;
}

void BoxingGame::releaseAllKeys() { keys_.fill(false); }

void BoxingGame::placeFighters(double playerX, double opponentX) {
  player_.x = playerX;
  opponent_.x = opponentX;
}

void BoxingGame::startMatch() {
  for (Fighter* f : {&player_, &opponent_}) {
    f->health = f->maxHealth;
    f->hitsLanded = 0;
    f->damageDealt = 0;
  }
  lastImpact_.reset();
  impactCount_ = 0;
  winner_ = Winner::None;
  startRound(1);
}

void BoxingGame::startRound(int round) {
  round_ = std::clamp(round, 1, kRounds);
  roundStepsLeft_ = kRoundSteps;
  for (Fighter* f : {&player_, &opponent_}) {
    f->stamina = f->maxStamina;
    f->punch.reset();
    f->punchStep = 0;
    f->stunSteps = 0;
    f->defence = Defence::None;
  }
  opponent_.speed = opponentSpeed(round_);
  brain_ = Brain{};
  brain_.waitSteps = scaled(90, opponent_.speed);  // a moment to square up before the first blow
  placeFighters(kPlayerStart, kOpponentStart);
  phase_ = Phase::Fighting;
}

void BoxingGame::step() {
  switch (phase_) {
    case Phase::Title:
    case Phase::Result:
      if (pressed(Key::Enter)) startMatch();
      break;
    case Phase::Paused:
      if (pressed(Key::Escape)) {
        phase_ = pausedFrom_;
      } else if (pressed(Key::Enter)) {
        startMatch();
      }
      break;
    case Phase::Fighting:
    case Phase::RoundBreak:
      if (pressed(Key::Escape)) {
        pausedFrom_ = phase_;
        phase_ = Phase::Paused;
      } else if (phase_ == Phase::Fighting) {
        fightStep();
      } else if (--phaseStepsLeft_ <= 0) {
        startRound(round_ + 1);
      }
      break;
    case Phase::KnockDown:
      if (--phaseStepsLeft_ <= 0) phase_ = Phase::Result;
      break;
  }
  tapped_.fill(false);
}

Command BoxingGame::playerCommand() const {
  Command c;
  c.guard = down(Key::Space);
  c.sway = down(Key::Up);
  c.duck = down(Key::Down);
  // The player stands on the right facing left: left is forward.
  c.move = (down(Key::Left) ? 1 : 0) - (down(Key::Right) ? 1 : 0);
  if (pressed(Key::V)) {
    c.punch = Punch::LeftJab;
  } else if (pressed(Key::B)) {
    c.punch = Punch::RightStraight;
  } else if (pressed(Key::C)) {
    c.punch = c.duck ? Punch::LeftBody : Punch::LeftHook;
  } else if (pressed(Key::N)) {
    c.punch = c.duck ? Punch::RightBody : Punch::RightHook;
  } else if (pressed(Key::M)) {
    c.punch = Punch::RightUppercut;
  }
  return c;
}

Command BoxingGame::opponentPlan() {
  Command c;
  if (opponent_.punch || opponent_.stunSteps > 0) return c;
  if (brain_.holdSteps > 0) {
    --brain_.holdSteps;
    c.guard = brain_.hold == Brain::Hold::Guard;
    c.move = brain_.hold == Brain::Hold::Back ? -1 : 0;
    return c;
  }
  if (brain_.waitSteps > 0) {
    --brain_.waitSteps;
    if (distance() > 200) c.move = 1;  // keeps in touch between combinations
    return c;
  }
  const auto& pattern = patterns()[static_cast<std::size_t>(brain_.pattern)];
  const Move& m = pattern[static_cast<std::size_t>(brain_.move)];
  const auto next = [&] {
    if (++brain_.move >= static_cast<int>(pattern.size())) {
      brain_.move = 0;
      brain_.pattern = (brain_.pattern + 1) % static_cast<int>(patterns().size());
      brain_.waitSteps = scaled(45, opponent_.speed);
    }
  };
  switch (m.kind) {
    case Move::Kind::Guard:
    case Move::Kind::Back:
      brain_.hold = m.kind == Move::Kind::Guard ? Brain::Hold::Guard : Brain::Hold::Back;
      brain_.holdSteps = scaled(m.steps, opponent_.speed);
      next();
      return c;
    case Move::Kind::Throw:
      break;
  }
  // It answers what it sees: a ducked head gets the uppercut, a high guard
  // gets the body.
  Punch p = m.punch;
  if (!punchTraits(p).body && ducked(player_.defence)) {
    p = Punch::RightUppercut;
  } else if (!punchTraits(p).body && player_.defence == Defence::Guard) {
    p = isLeft(p) ? Punch::LeftBody : Punch::RightBody;
  }
  const PunchTraits& traits = punchTraits(p);
  if (distance() > traits.reach - 8) {
    c.move = 1;
  } else if (opponent_.stamina < traits.stamina) {
    c.guard = true;  // catches its breath behind the guard
  } else {
    c.punch = p;
    c.duck = traits.body;
    next();
    brain_.waitSteps = std::max(brain_.waitSteps, scaled(6, opponent_.speed));
  }
  return c;
}

void BoxingGame::act(Fighter& f, const Command& c, double moveSpeed) {
  if (f.stunSteps > 0) {
    --f.stunSteps;
    f.defence = Defence::None;
    return;
  }
  if (f.punch) {
    if (++f.punchStep >= f.windupSteps() + punchTraits(*f.punch).recovery) f.punch.reset();
    return;
  }
  f.defence = c.guard && c.duck ? Defence::LowGuard
              : c.guard         ? Defence::Guard
              : c.sway          ? Defence::Sway
              : c.duck          ? Defence::Duck
                                : Defence::None;
  // A punch needs the hands free and the weight forward: not from the guard
  // or a sway, and not without the stamina it costs.
  if (c.punch && !c.guard && !c.sway && f.stamina >= punchTraits(*c.punch).stamina) {
    f.stamina -= punchTraits(*c.punch).stamina;
    f.punch = c.punch;
    f.punchStep = 0;
    f.defence = punchTraits(*c.punch).body ? Defence::Duck : Defence::None;
    return;
  }
  f.stamina = std::min(f.maxStamina, f.stamina + f.staminaPerSecond / kStepsPerSecond);
  if (c.move != 0 && (f.defence == Defence::None || f.defence == Defence::Guard)) {
    f.x += f.facing * c.move * moveSpeed / kStepsPerSecond;
  }
}

void BoxingGame::keepApart(bool playerMoved) {
  if (playerMoved) {
    player_.x = std::clamp(player_.x, opponent_.x + kClosest, kRingRight);
  } else {
    opponent_.x = std::clamp(opponent_.x, kRingLeft, player_.x - kClosest);
  }
}

void BoxingGame::resolve(Fighter& attacker, Fighter& defender, bool byPlayer) {
  const Punch punch = *attacker.punch;
  const PunchTraits& traits = punchTraits(punch);
  Impact impact{byPlayer, punch, Outcome::Landed, 0};
  double damage = traits.damage * attacker.power;
  if (std::abs(player_.x - opponent_.x) > traits.reach) {
    impact.outcome = Outcome::OutOfReach;
  } else if (traits.body) {
    // A high guard leaves the body open; only a low guard covers it.
    if (defender.defence == Defence::LowGuard) impact.outcome = Outcome::Guarded;
  } else if (defender.defence == Defence::Sway && isStraightLine(punch)) {
    impact.outcome = Outcome::Avoided;
  } else if (ducked(defender.defence) && punch != Punch::RightUppercut) {
    impact.outcome = Outcome::Avoided;
  } else {
    if (ducked(defender.defence)) damage *= kDuckedUppercut;
    if (defender.defence == Defence::Guard) impact.outcome = Outcome::Guarded;
  }
  if (impact.outcome == Outcome::Guarded) {
    damage *= kGuardFactor;
    defender.stamina = std::max(0.0, defender.stamina - kBlockStamina);
  }
  if (impact.outcome == Outcome::Landed || impact.outcome == Outcome::Guarded) {
    impact.damage = std::min(damage, defender.health);
    defender.health -= impact.damage;
    attacker.damageDealt += impact.damage;
  }
  if (impact.outcome == Outcome::Landed) {
    ++attacker.hitsLanded;
    defender.stunSteps = kStunSteps;
    if (traits.body) defender.stamina = std::max(0.0, defender.stamina - kBodyBlowStamina);
    // A clean hit breaks off the defender's punch, unless it lands this very step.
    if (defender.punch && defender.punchStep != defender.windupSteps()) defender.punch.reset();
  }
  lastImpact_ = impact;
  ++impactCount_;
}

void BoxingGame::fightStep() {
  const Command pc = playerCommand();
  const Command oc = opponentByHand_ ? opponentCommand_ : opponentPlan();
  act(player_, pc, kPlayerMoveSpeed);
  keepApart(true);
  act(opponent_, oc, kOpponentMoveSpeed * opponent_.speed);
  keepApart(false);

  // Both fighters' punches land against the stances both held this step.
  const bool playerLands = player_.punch && player_.punchStep == player_.windupSteps();
  const bool opponentLands = opponent_.punch && opponent_.punchStep == opponent_.windupSteps();
  if (playerLands) resolve(player_, opponent_, true);
  if (opponentLands) resolve(opponent_, player_, false);

  if (player_.health <= 0 || opponent_.health <= 0) {
    winner_ = player_.health > 0 ? Winner::Player : opponent_.health > 0 ? Winner::Opponent : Winner::Draw;
    phase_ = Phase::KnockDown;
    phaseStepsLeft_ = kKnockDownSteps;
    return;
  }
  if (--roundStepsLeft_ <= 0) endRound();
}

void BoxingGame::endRound() {
  if (round_ < kRounds) {
    phase_ = Phase::RoundBreak;
    phaseStepsLeft_ = kBreakSteps;
    return;
  }
  // The full distance: the fighter who did more damage wins on points.
  const double p = player_.damageDealt;
  const double o = opponent_.damageDealt;
  winner_ = p > o ? Winner::Player : o > p ? Winner::Opponent : Winner::Draw;
  phase_ = Phase::Result;
}

}  // namespace kumipo::companions
