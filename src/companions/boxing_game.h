#pragma once

#include <array>
#include <optional>

// The boxing game's rules, without widgets: two fighters seen from the side,
// advanced one fixed step at a time and driven by the state of the keys, so
// a game plays the same way every time it gets the same keys.
namespace kumipo::companions {

enum class Key { V, B, C, N, M, Space, Left, Up, Down, Right, Escape, Enter };
inline constexpr int kKeyCount = 12;

enum class Punch { LeftJab, RightStraight, LeftHook, RightHook, RightUppercut, LeftBody, RightBody };

struct PunchTraits {
  double reach;    // the longest distance between the fighters it still lands at
  int windup;      // steps until it lands (at full speed)
  int recovery;    // steps after landing before the next action
  double damage;   // at power 1, unguarded
  double stamina;  // what throwing it costs
  bool body;       // aimed at the body rather than the head
};
const PunchTraits& punchTraits(Punch punch);

// The stance a fighter holds while its keys are down.
enum class Defence { None, Guard, Sway, Duck, LowGuard };

// What a fighter wants during one step.
struct Command {
  std::optional<Punch> punch;  // a punch whose key was just pressed
  bool guard = false;
  bool sway = false;
  bool duck = false;
  int move = 0;  // +1 forward, -1 back
};

struct Fighter {
  double x = 0;
  int facing = 1;  // +1 faces right, -1 left
  double health = 100;
  double maxHealth = 100;
  double stamina = 0;
  double maxStamina = 0;
  double staminaPerSecond = 0;
  double power = 1;  // damage factor
  double speed = 1;  // wind-ups are this much faster
  Defence defence = Defence::None;
  std::optional<Punch> punch;  // the punch under way
  int punchStep = 0;           // steps since it started
  int stunSteps = 0;           // steps left reeling from a hit
  int hitsLanded = 0;
  double damageDealt = 0;

  // Steps from the start of the current punch until it lands.
  int windupSteps() const;
  // 0 at rest, 1 at full extension of the current punch.
  double punchExtension() const;
};

enum class Phase { Title, Fighting, Paused, RoundBreak, KnockDown, Result };
enum class Outcome { Landed, Guarded, Avoided, OutOfReach };
enum class Winner { None, Player, Opponent, Draw };

struct Impact {
  bool byPlayer = false;
  Punch punch = Punch::LeftJab;
  Outcome outcome = Outcome::OutOfReach;
  double damage = 0;
};

class BoxingGame {
 public:
  static constexpr int kStepsPerSecond = 60;
  static constexpr int kRounds = 3;
  static constexpr int kRoundSteps = 60 * kStepsPerSecond;
  static constexpr int kBreakSteps = 2 * kStepsPerSecond;
  static constexpr int kKnockDownSteps = 2 * kStepsPerSecond;
  static constexpr double kRingLeft = 60;
  static constexpr double kRingRight = 580;
  static constexpr double kClosest = 70;

  // level 0..10 from the diary sets the player's power and stamina.
  explicit BoxingGame(int level);

  void setKey(Key key, bool down);
  void releaseAllKeys();
  // One step of 1/60 s.
  void step();

  // The opponent follows its patterns unless it is steered by hand (tests).
  void steerOpponent(bool byHand) { opponentByHand_ = byHand; }
  void setOpponentCommand(const Command& command) { opponentCommand_ = command; }
  // Sets the fighters' places (tests and the start of each round).
  void placeFighters(double playerX, double opponentX);
  // A new round: both fighters back in place with fresh stamina, the clock
  // at a full minute, the opponent at that round's pace.
  void startRound(int round);

  Phase phase() const { return phase_; }
  int level() const { return level_; }
  int round() const { return round_; }
  int roundStepsLeft() const { return roundStepsLeft_; }
  const Fighter& player() const { return player_; }
  const Fighter& opponent() const { return opponent_; }
  double distance() const { return player_.x - opponent_.x; }
  // The latest punch that reached its landing step, and how many have.
  const std::optional<Impact>& lastImpact() const { return lastImpact_; }
  int impactCount() const { return impactCount_; }
  Winner winner() const { return winner_; }
  // The opponent's pace: 1 in the first round, faster in each later one.
  static double opponentSpeed(int round);

 private:
  // Where the opponent is in its patterns.
  struct Brain {
    enum class Hold { None, Guard, Back };
    int pattern = 0;
    int move = 0;
    Hold hold = Hold::None;
    int holdSteps = 0;
    int waitSteps = 0;
  };

  void startMatch();
  void fightStep();
  Command playerCommand() const;
  Command opponentPlan();
  void act(Fighter& f, const Command& c, double moveSpeed);
  void keepApart(bool playerMoved);
  void resolve(Fighter& attacker, Fighter& defender, bool byPlayer);
  void endRound();
  bool pressed(Key key) const { return tapped_[static_cast<int>(key)]; }
  bool down(Key key) const { return keys_[static_cast<int>(key)]; }

  int level_;
  Phase phase_ = Phase::Title;
  Phase pausedFrom_ = Phase::Fighting;
  int round_ = 1;
  int roundStepsLeft_ = kRoundSteps;
  int phaseStepsLeft_ = 0;
  Fighter player_;
  Fighter opponent_;
  Brain brain_;
  bool opponentByHand_ = false;
  Command opponentCommand_;
  std::array<bool, kKeyCount> keys_{};
  std::array<bool, kKeyCount> tapped_{};
  std::optional<Impact> lastImpact_;
  int impactCount_ = 0;
  Winner winner_ = Winner::None;
};

}  // namespace kumipo::companions
