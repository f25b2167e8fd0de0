// The battles of the map module: the hero's strength kept in the game state, the beasts of the
// enemy catalogue met in each place, the battle screen and its rounds, and what a won, fled or
// lost battle leaves behind. docs/design.md ("The hero and the battles") gives the meanings of
// the values and the balance of the route.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "viewers/enemies.h"

namespace qm {

// The hero's values in the game state:
//   valueA     level, 1-20 (the record holds 1-100)
//   valueD     experience towards the next level, 0-99
//   wideValue  energy now, 0 to the maximum 20 + 10 x level (at most 220)
//   valueB     weapon, 1-20: 4 is Orrin's old staff; each set fight won adds 3
//   valueC     draughts held plus one, 1-11 (0-10 draughts)
//   amount     money, raised by each beast's bonus
//   progressFlags 291-319  beast n (1-29) of the catalogue met
inline constexpr int kHighestLevel = 20;
inline constexpr int kMostDraughts = 10;
inline constexpr int kWeaponPerSetFight = 3;
inline constexpr int kHighestWeapon = 20;
inline constexpr int kFirstMetFlag = 291;  // flag of beast 1, counted from 1
inline constexpr int kHardDifficulty = 1;
inline constexpr int kOrrinsStaff = 4;  // a new game's staff
inline constexpr int kNewGameDraughts = 3;

constexpr int MaxEnergyOfLevel(int level) {
  return 20 + 10 * level;
}
constexpr int ExperienceForLevel(int level) {
  return 8 + 6 * level < 99 ? 8 + 6 * level : 99;
}
static_assert(MaxEnergyOfLevel(1) == 30, "a new game's energy (30) is a full level-1 hero");
static_assert(MaxEnergyOfLevel(kHighestLevel) <= 241, "the energy fits wideValue's range");
static_assert(ExperienceForLevel(kHighestLevel) <= 99, "the experience fits valueD's range");
static_assert(kOrrinsStaff + 5 * kWeaponPerSetFight <= kHighestWeapon,
              "five set fights fit valueB");
static_assert(kFirstMetFlag + kEnemyCount - 1 == 319, "flags 291-319 are the beasts'");

struct Hero {
  int level, experience, energy, maxEnergy, weapon, draughts;
};
// The hero as the game state holds it (values outside their meaning are taken at their nearest).
Hero HeroOf(const GameState& g);
void StoreHero(GameState& g, const Hero& h);
// The hero a tale begins with, a new game's and hard mode's alike: level 1, rested, Orrin's old
// staff and three draughts.
Hero NewHero();

// A beast as it fights: catalogue record `beast`, made stronger in hard mode (5/4 of its energy
// and attack; the set fights' beasts have numbers of their own).
struct Foe {
  int beast;  // 1-29
  int energy, fullEnergy, attack;
  long bonus;
};
Foe FoeOf(int beast, int difficulty);
// The great beasts (a catalogue energy of 300 or more) draw breath every other round.
bool IsGreatBeast(int beast);
// Experience a beast is worth.
int ExperienceOf(int beast);
// The energy a draught gives back (up to the maximum).
int DraughtEnergy(const Hero& h);
// The hero's blow before its chance share (between 4/5 and 6/5 of it).
int HeroStrike(const Hero& h);

// Where a fight comes from.
enum class FightKind { Roaming, Story, Set };
enum class BattleEnd { Won, Fled, Lost };

// The beasts a battle of the story brings: the story index marks the passage after which a
// fight with a beast of the bestiary starts; this table gives the pack the passage names (its
// map and WHO). A passage it does not list brings the marked beast alone.
struct EventFight {
  char map;
  std::string_view who;
  std::vector<int> beasts;
};
const std::vector<EventFight>& EventFights();
// The beasts of the fight after a passage of map `map` with that WHO, marked with `beast`.
std::vector<int> BeastsOfFight(char map, std::string_view who, int beast);
// The five set fights: the Green Dygorn, the Red Dygorn, the Klawkill, the Shadow of Fear and
// the Shadow Dragon.
bool IsSetFight(int beast);

// Each place of the route, in route order: the beasts that roam it and the hero's level
// expected on arriving there.
struct PlaceBeasts {
  char map;
  int expectedLevel;
  std::vector<int> roaming;
};
const std::vector<PlaceBeasts>& RoutePlaces();
const PlaceBeasts* PlaceOf(char map);

// One round's choice.
enum class Choice { Attack, Defend, Draught, Flee };

// The rounds, without the screen: for the battle screen and the balance test alike.
class BattleRounds {
 public:
  BattleRounds(const Hero& hero, const std::vector<int>& beasts, FightKind kind, int difficulty);
  struct Line {
    std::string english, spanish;
    int cue;
  };
  // Plays one round; `chance` gives numbers in [0, 1). Returns the lines it tells.
  template <typename Chance>
  std::vector<Line> play(Choice choice, Chance&& chance);
  bool over() const { return end_.has_value(); }
  BattleEnd end() const { return *end_; }
  const Hero& hero() const { return hero_; }
  const std::vector<Foe>& foes() const { return foes_; }  // the living, the target first
  const std::vector<int>& beaten() const { return beaten_; }
  FightKind kind() const { return kind_; }
  int round() const { return round_; }

 private:
  std::vector<Line> playWith(Choice choice, const std::vector<double>& rolls);
  Hero hero_;
  std::vector<Foe> foes_;
  std::vector<int> beaten_;
  FightKind kind_;
  int round_ = 0;
  std::optional<BattleEnd> end_;
};

// The chance numbers one round uses at most: the hero's roll and one for each beast.
inline constexpr int kMostFoes = 4;
inline constexpr int kRollsPerRound = 1 + kMostFoes;

template <typename Chance>
std::vector<BattleRounds::Line> BattleRounds::play(Choice choice, Chance&& chance) {
  std::vector<double> rolls;
  for (int i = 0; i < kRollsPerRound; ++i) rolls.push_back(chance());
  return playWith(choice, rolls);
}

// What a battle left: the state is already updated (a won battle pays the bonuses into the
// amount, counts the experience and a draught, marks the beasts met; a lost one has the last
// save's state back).
struct BattleResult {
  BattleEnd end;
  long bonus = 0;
};

// Pays a won battle into the state: the bonuses into the amount, the experience and the levels
// it brings (each level rests the hero), a draught, and for a set fight a stronger staff.
// Returns the lines that tell it; bonus is what was paid.
std::vector<BattleRounds::Line> PayVictory(GameState& g, const BattleRounds& r, long& bonus);

// The whole battle on its screen, in the graphics mode; returns with the screen to be drawn
// again by the caller. `entryState` is the state a lost battle falls back to when the slot
// holds no saved game.
BattleResult Fight(Program& p, const std::vector<int>& beasts, FightKind kind,
                   const GameState& entryState);

// Marks beast n met; how many of the 29 have been met.
void MarkBeastMet(GameState& g, int beast);
bool BeastMet(const GameState& g, int beast);
int BeastsMet(const GameState& g);

// After a lost battle: the state of the slot's last save (or entryState when the slot holds
// none), the hero rested. The caller puts the hero at the save point of the state's map.
void WakeFromLastSave(Program& p, const GameState& entryState);

// The hero rests at a save point: full energy.
void RestHero(GameState& g);

// Roaming beasts: in a place that has them, every step onto a cell that is neither an event nor
// an exit counts, and after kStepsPerEncounter of them since the last fight, beasts come: a pair
// of the place's roaming kinds in turn. Counted, not drawn by chance, so that a key script that
// walks the story knows where they come.
class RoamingBeasts {
 public:
  // The beasts met on this step in map `map`, or none.
  std::vector<int> step(char map);
  // A fight (any) makes the count start again.
  void reset() { steps_ = 0; }

 private:
  int steps_ = 0;
  int met_ = 0;
};
inline constexpr int kStepsPerEncounter = 80;

// What the walk asks of the battles: the fights of the story's battle events and of the beasts
// that roam. Each returns how the fight ended (nothing when there was none). After a lost battle
// the state is the last save's, and the hero is to be put at the save point of its map; the
// screen is in the graphics mode after any fight, for the walk to draw again.
class Encounters {
 public:
  explicit Encounters(const GameState& entryState) : entry_(entryState) {}
  // The fight marked after a passage (beast of the bestiary, 1-29) of map `map` with that WHO.
  BattleEnd afterPassage(Program& p, char map, std::string_view who, int beast);
  // The hero took a step in the place.
  std::optional<BattleEnd> afterStep(Program& p, char map);
  // The state a lost battle falls back to when the slot holds no save: the state the hero
  // entered the place with.
  const GameState& entryState() const { return entry_; }
  void enteredPlace(const GameState& g) { entry_ = g; }

 private:
  GameState entry_;
  RoamingBeasts roaming_;
};

// The hero's part of the status row: "LV 3  EN 45/50  DR 2".
std::string HeroStatus(const Program& p);

}  // namespace qm
