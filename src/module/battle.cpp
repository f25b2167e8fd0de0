/*
 * Runs a battle from the hero's values in the game state to what it leaves there. Fight builds a
 * BattleRounds from the hero and the beasts, then loops: BattleScreen reads a choice, the rounds
 * resolve it and return lines in both languages, and the screen tells them. The rounds work on
 * their own copy of the hero, so the state gets her new values only at the end, through
 * PayVictory, StoreHero or WakeFromLastSave. Encounters starts the fights, after a story passage
 * or after enough counted steps. The tables of packs and places decide which beasts come.
 */
#include "module/battle.h"

#include <algorithm>
#include <cmath>

#include "core/cursor_mark.h"
#include "core/helpers.h"
#include "core/write_at.h"
#include "module/story.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "saves/load.h"
#include "saves/record_format.h"
#include "saves/save_file.h"
#include "sound/cues.h"
#include "viewers/bestiary.h"
#include "viewers/pictures.h"

namespace qm {
namespace {

// The cues of a battle, chosen by ear.
constexpr int kCueSetFight = 20;    // the low, slow call of a great beast
constexpr int kCueStoryFight = 10;  // a rising call
constexpr int kCueRoaming = 4;      // a quick flurry
constexpr int kCueHeroHits = 21;
constexpr int kCueBeastHits = 22;
constexpr int kCueBeastFalls = 27;
constexpr int kCueGuard = 11;
constexpr int kCueDraught = 29;
constexpr int kCueFled = 31;
constexpr int kCueNoWay = 23;
constexpr int kCueVictory = 5;
constexpr int kCueSmallVictory = 3;
constexpr int kCueLevelUp = 33;
constexpr int kCueFallen = 13;

// Compared with a roll in [0, 1), so three tries in four succeed.
constexpr double kFleeChance = 0.75;
constexpr int kMostLevel = kHighestLevel;
// The cap on the hero's money. The amount is stored as a float, which holds whole numbers exactly
// well beyond this value.
constexpr long kMostAmount = 999999;

// The battle screen: the card of the beast at the top, as the bestiary shows it, then the
// hero's panel, the choices and the lines of the round.
constexpr int kHeroRow = 13;
constexpr int kChoiceRow = 16;  // the four choices, one a row
constexpr int kChoiceColumn = 5;
constexpr int kMarkColumn = 4;
constexpr int kKeysRow = 20;
constexpr int kFirstLineRow = 21;
constexpr int kLastLineRow = 25;

// The five set fights, in the story's order, with their beasts' numbers in hard mode. These were
// chosen by playing its route at the levels it reaches them (3, 9, 14, 15, 18; docs/design.md):
// each costs a careful player two to four draughts, and Wren falls without them. The Green
// Dygorn's are the 5/4 every beast has; with the others' 5/4 a hero of their level would beat
// them in a few blows.
struct SetFight {
  int beast, hardEnergy, hardAttack;
};
constexpr SetFight kSetFights[] = {
    {25, 375, 19}, {26, 800, 35}, {23, 1000, 25}, {28, 1500, 45}, {29, 2200, 55}};

int Clamped(int v, int lo, int hi) {
  return std::clamp(v, lo, hi);
}

std::string Name(const Program& p, const Foe& f) {
  return EnemyName(p, f.beast);
}

// Flags are numbered from 1 but the array starts at 0, hence the - 1.
bool Finished(const GameState& g) {
  return g.progressFlags[static_cast<std::size_t>(kFinishedFlag - 1)] != 0;
}

// The rounds have no Program to ask for the language, so they need both names and make each line
// twice; the screen picks one.
std::string EnglishName(int beast) {
  return std::string(EnemyRecord(beast).englishName);
}
std::string SpanishName(int beast) {
  return std::string(EnemyRecord(beast).spanishName);
}

}  // namespace

// The level is settled first because the limits of energy and experience depend on it. At level 3,
// for example, the energy is held to 0-50 and the experience to 0-25, one less than the 26 that
// would bring level 4. valueC holds the draughts plus one, so 1 means none.
Hero HeroOf(const GameState& g) {
  Hero h{};
  h.level = Clamped(g.valueA, 1, kMostLevel);
  h.maxEnergy = MaxEnergyOfLevel(h.level);
  h.experience = Clamped(g.valueD, 0, ExperienceForLevel(h.level) - 1);
  h.energy = Clamped(g.wideValue, 0, h.maxEnergy);
  h.weapon = Clamped(g.valueB, 1, kHighestWeapon);
  h.draughts = Clamped(g.valueC - 1, 0, kMostDraughts);
  return h;
}

// The reverse of HeroOf. The maximum energy is not stored, since it follows from the level, and
// the draughts go back with their one added. Clamping comes before the casts, so no value is cut
// by the narrower type.
void StoreHero(GameState& g, const Hero& h) {
  g.valueA = static_cast<std::int16_t>(Clamped(h.level, 1, kMostLevel));
  g.valueD = static_cast<std::int16_t>(Clamped(h.experience, 0, 99));
  g.wideValue = static_cast<std::int16_t>(Clamped(h.energy, 0, MaxEnergyOfLevel(h.level)));
  g.valueB = static_cast<std::int16_t>(Clamped(h.weapon, 1, kHighestWeapon));
  g.valueC = static_cast<std::int16_t>(Clamped(h.draughts, 0, kMostDraughts) + 1);
}

Hero NewHero() {
  return {1, 0, MaxEnergyOfLevel(1), MaxEnergyOfLevel(1), kOrrinsStaff, kNewGameDraughts};
}

// Outside hard mode the beast fights with its catalogue numbers. In hard mode the general 5/4 is
// worked out first and a set fight's own numbers then replace it; the bonus is the same in both.
Foe FoeOf(int beast, int difficulty) {
  const Enemy& e = EnemyRecord(beast);
  Foe f{beast, e.energy, e.energy, e.attack, std::lround(e.bonus)};
  if (difficulty != kHardDifficulty) return f;
  // Adding 3 before dividing by 4 rounds up: an energy of 10 becomes 53 / 4 = 13, not 12.
  f.energy = f.fullEnergy = (e.energy * 5 + 3) / 4;
  f.attack = (e.attack * 5 + 3) / 4;
  for (const SetFight& set : kSetFights)
    if (set.beast == beast) {
      f.energy = f.fullEnergy = set.hardEnergy;
      f.attack = set.hardAttack;
    }
  return f;
}

// Judged by the catalogue energy, not the foe's own, so hard mode does not turn a beast into a
// great one: 250 becomes 313 there, yet the beast still strikes every round.
bool IsGreatBeast(int beast) {
  return EnemyRecord(beast).energy >= 300;
}

// Whole-number division, with 1 as the least. An energy of 30 and an attack of 6 give (30 + 18) /
// 6 = 8. The catalogue numbers are used, so hard mode pays no more experience.
int ExperienceOf(int beast) {
  const Enemy& e = EnemyRecord(beast);
  return std::max(1, (e.energy + 3 * e.attack) / 6);
}

// At level 1 this is 20 + 15 = 35, more than the maximum of 30, so one draught fills her; at level
// 20 it is 130 of 220. The caller applies the limit.
int DraughtEnergy(const Hero& h) {
  return 20 + h.maxEnergy / 2;
}

// A new hero, level 1 with weapon 4, has 6 + 3 + 16 = 25, which the chance share turns into a blow
// of 20 to 30.
int HeroStrike(const Hero& h) {
  return 6 + 3 * h.level + 4 * h.weapon;
}

// clang-format off
const std::vector<EventFight>& EventFights() {
  // Built on the first call and kept, so the reference returned stays valid. BeastsOfFight
  // compares the first number of a pack with the marked beast, so a pack must begin with that
  // beast. The map is part of the match because the same WHO occurs on several maps, as "red
  // roachas" does on B, D and J.
  static const std::vector<EventFight> fights{
    {'M', "roachas", {1, 1, 1}},
    {'M', "vampbats", {4, 4, 4}},
    {'B', "crowls", {11, 11, 11}},
    {'B', "red roachas", {2, 2, 2}},
    {'C', "clawsaurs", {14, 14, 14}},
    {'C', "icebats", {5, 5, 5}},
    {'C', "ice kreets", {17, 17}},
    {'D', "red roachas", {3, 3, 3}},
    {'D', "yoks", {9, 9}},
    {'E', "ratagors", {10, 10}},
    {'E', "polterghosts", {6, 6}},
    {'F', "ambush", {13, 13, 13}},
    {'F', "toaggers", {12, 12, 12}},
    {'G', "fire kreets", {18, 18}},
    {'G', "crowls", {11, 11, 11}},
    {'H', "ratagors", {10, 10}},
    {'H', "darklings", {21, 21, 21}},
    {'I', "crowls", {11, 11, 11}},
    {'I', "vampbats", {4, 4, 4}},
    {'J', "red roachas", {2, 2, 2}},
    {'J', "yoks", {9, 9}},
    {'J', "vampbats", {4, 4, 4}},
    {'K', "elec kreets", {19, 19}},
    {'K', "eleklings", {22, 22}},
    {'L', "polterghosts", {6, 6}},
    {'L', "emberghosts", {7, 7, 7}},
    {'N', "darkklaws", {24, 24}},
    {'N', "darkklaw ambush", {24, 24, 24}},
    {'A', "dark kreets", {20, 20}},
    {'A', "darklings", {21, 21, 21}},
    {'O', "fire kreets", {18, 18}},
    {'O', "lavasaurs", {15, 15}},
    {'O', "emberghosts", {7, 7, 7}},
  };
  return fights;
}

const std::vector<PlaceBeasts>& RoutePlaces() {
  // The order within a place is the order in which its kinds take turns. An empty list, as for J,
  // means that nothing roams there and no steps are counted.
  static const std::vector<PlaceBeasts> places{
    {'M', 1, {1, 4}},      {'B', 2, {2, 11}},   {'C', 5, {14, 5}},        {'D', 6, {3, 9}},
    {'E', 7, {10, 6, 8}},  {'F', 8, {12}},      {'G', 9, {18}},           {'H', 11, {10, 21}},
    {'I', 12, {11, 4}},    {'J', 12, {}},       {'K', 12, {19, 22, 16}},  {'L', 13, {6, 7}},
    {'N', 13, {24}},       {'A', 15, {20, 21}}, {'O', 17, {7, 15, 18}},
  };
  return places;
}
// clang-format on

std::vector<int> BeastsOfFight(char map, std::string_view who, int beast) {
  // Map, WHO and first beast must all agree; otherwise the marked beast fights alone.
  for (const EventFight& f : EventFights())
    if (f.map == map && f.who == who && f.beasts.front() == beast) return f.beasts;
  return {beast};
}

bool IsSetFight(int beast) {
  return std::any_of(std::begin(kSetFights), std::end(kSetFights),
                     [beast](const SetFight& set) { return set.beast == beast; });
}

// Gives nullptr for a map that is not on the route, so a caller has to test the result.
const PlaceBeasts* PlaceOf(char map) {
  for (const PlaceBeasts& place : RoutePlaces())
    if (place.map == map) return &place;
  return nullptr;
}

// Takes a copy of the hero; nothing here touches the game state.
BattleRounds::BattleRounds(const Hero& hero, const std::vector<int>& beasts, FightKind kind,
                           int difficulty)
    : hero_(hero), kind_(kind) {
  // Before a set fight the hero catches her breath.
  if (kind == FightKind::Set) hero_.energy = hero_.maxEnergy;
  // Beasts past the fourth are dropped, because a round brings only one roll for the hero and four
  // for the beasts.
  for (int b : beasts)
    if (foes_.size() < static_cast<std::size_t>(kMostFoes)) foes_.push_back(FoeOf(b, difficulty));
  // With no beasts the battle is won before it starts, which lets Fight return before anything
  // asks for the first foe.
  if (foes_.empty()) end_ = BattleEnd::Won;
}

// The hero acts first, then each living beast answers in order. rolls[0] is the hero's and rolls[1
// + i] belongs to the beast at place i. Choices that return early, such as drinking with no
// draughts left, skip the beasts' answer and leave round_ as it was.
std::vector<BattleRounds::Line> BattleRounds::playWith(Choice choice,
                                                       const std::vector<double>& rolls) {
  std::vector<Line> lines;
  if (over()) return lines;
  bool guarding = false;
  switch (choice) {
    case Choice::Attack: {
      Foe& target = foes_.front();
      const int blow =
          std::max(1, static_cast<int>(std::lround(HeroStrike(hero_) * (0.8 + 0.4 * rolls[0]))));
      target.energy = std::max(0, target.energy - blow);
      lines.push_back(
          {"Wren strikes: " + EnglishName(target.beast) + " loses " + IntToStr(blow) + ".",
           "Wren golpea: " + SpanishName(target.beast) + " pierde " + IntToStr(blow) + ".",
           kCueHeroHits});
      if (target.energy == 0) {
        lines.push_back({EnglishName(target.beast) + " is beaten.",
                         "Cae " + SpanishName(target.beast) + ".", kCueBeastFalls});
        // The number is noted before the erase, because target refers to the front of foes_ and
        // the next beast moves into that place.
        beaten_.push_back(target.beast);
        foes_.erase(foes_.begin());
      }
      // When the last beast falls the battle ends here, before anyone could strike back.
      if (foes_.empty()) {
        end_ = BattleEnd::Won;
        return lines;
      }
      break;
    }
    case Choice::Defend:
      guarding = true;
      lines.push_back({"Wren stands on guard.", "Wren se pone en guardia.", kCueGuard});
      break;
    case Choice::Draught: {
      if (hero_.draughts == 0) {
        lines.push_back({"No draughts left.", "No le quedan brebajes.", kCueNoWay});
        return lines;  // no round is spent
      }
      --hero_.draughts;
      const int before = hero_.energy;
      // The line tells the energy really gained: at 10 of 30 a draught worth 35 tells +20. At full
      // energy the draught is still used up and tells +0.
      hero_.energy = std::min(hero_.maxEnergy, hero_.energy + DraughtEnergy(hero_));
      lines.push_back({"Wren drinks a draught: +" + IntToStr(hero_.energy - before) + ".",
                       "Wren bebe un brebaje: +" + IntToStr(hero_.energy - before) + ".",
                       kCueDraught});
      break;
    }
    case Choice::Flee:
      if (kind_ == FightKind::Set) {
        lines.push_back({"There is no way out!", "¡No hay salida!", kCueNoWay});
        return lines;  // no round is spent
      }
      // After a failed try the round goes on and the beasts strike.
      if (rolls[0] < kFleeChance) {
        lines.push_back({"Wren gets away.", "Wren logra huir.", kCueFled});
        end_ = BattleEnd::Fled;
        return lines;
      }
      lines.push_back({"Wren cannot get away!", "¡Wren no logra huir!", kCueNoWay});
      break;
  }
  // Counted before the test below, so the first round is 1: great beasts draw breath on rounds 1,
  // 3 and 5 and strike on 2, 4 and 6. Guarding pays on the even rounds.
  ++round_;
  for (std::size_t i = 0; i < foes_.size(); ++i) {
    const Foe& foe = foes_[i];
    if (IsGreatBeast(foe.beast) && round_ % 2 == 1) {
      lines.push_back({EnglishName(foe.beast) + " draws breath.",
                       SpanishName(foe.beast) + " toma aliento.", 0});
      continue;
    }
    // Between 3/4 and 5/4 of the attack. An attack of 19 with a roll of 0 gives 14.25, rounded to
    // 14, and on guard 7. A blow costs at least 1, even when halved.
    int blow = std::max(1, static_cast<int>(std::lround(foe.attack * (0.75 + 0.5 * rolls[1 + i]))));
    if (guarding) blow = std::max(1, blow / 2);
    hero_.energy = std::max(0, hero_.energy - blow);
    lines.push_back({EnglishName(foe.beast) + " strikes: Wren loses " + IntToStr(blow) + ".",
                     SpanishName(foe.beast) + " ataca: Wren pierde " + IntToStr(blow) + ".",
                     kCueBeastHits});
    if (hero_.energy == 0) {
      lines.push_back({"Wren falls.", "Wren cae sin fuerzas.", kCueFallen});
      // The beasts still waiting do not strike once she has fallen.
      end_ = BattleEnd::Lost;
      break;
    }
  }
  return lines;
}

// Beast 1 goes to index 291 - 2 + 1 = 290, which is flag 291 counted from 1; beast 29 goes to
// index 318. Numbers outside the catalogue are ignored, so they cannot write over other flags.
void MarkBeastMet(GameState& g, int beast) {
  if (beast >= 1 && beast <= kEnemyCount)
    g.progressFlags[static_cast<std::size_t>(kFirstMetFlag - 2 + beast)] = 1;
}

bool BeastMet(const GameState& g, int beast) {
  return beast >= 1 && beast <= kEnemyCount &&
         g.progressFlags[static_cast<std::size_t>(kFirstMetFlag - 2 + beast)] != 0;
}

int BeastsMet(const GameState& g) {
  int met = 0;
  for (int b = 1; b <= kEnemyCount; ++b) met += BeastMet(g, b) ? 1 : 0;
  return met;
}

// Goes through HeroOf and StoreHero, so the full energy fits the level, and the other hero values
// are brought into their ranges as well.
void RestHero(GameState& g) {
  Hero h = HeroOf(g);
  h.energy = h.maxEnergy;
  StoreHero(g, h);
}

// The state of the lost battle is copied first, because p.game is about to be replaced and its
// marks of beasts met must be carried over. Resting comes last, so that it applies to whichever
// state was chosen.
void WakeFromLastSave(Program& p, const GameState& entryState) {
  GameState met = p.game;
  bool saved = false;
  if (FileExists(p, kSaveFileName)) {
    const std::string line = ReadOpenedSlotLine(p);
    // Only a line of the full record length counts as a saved game; with no file or another
    // length, entryState is used.
    saved = line.size() == static_cast<std::size_t>(kRecordLength);
  }
  if (saved) LoadSavedGame(p);
  // Hard mode begins a tale again in a slot that holds the finished one until its first save:
  // that save is not a save point of this tale.
  if (!saved || (Finished(p.game) && !Finished(met))) p.game = entryState;
  // The beasts were met all the same.
  for (int b = 1; b <= kEnemyCount; ++b)
    if (BeastMet(met, b)) MarkBeastMet(p.game, b);
  RestHero(p.game);
}

// The 80th counted step brings the fight and sets the count back to 0. met_ is not set back, so
// the kinds keep taking turns: in M, with {1, 4}, a fresh counter brings a pair of 1, then a pair
// of 4, then 1 again.
std::vector<int> RoamingBeasts::step(char map) {
  const PlaceBeasts* place = PlaceOf(map);
  if (place == nullptr || place->roaming.empty()) return {};
  if (++steps_ < kStepsPerEncounter) return {};
  steps_ = 0;
  const auto& kinds = place->roaming;
  const int beast = kinds[static_cast<std::size_t>(met_++) % kinds.size()];
  return {beast, beast};
}

namespace {

// The battle on its screen.
class BattleScreen {
 public:
  // Keeps references, so the program and the rounds must outlive the screen.
  BattleScreen(Program& p, BattleRounds& rounds) : p_(p), r_(rounds) {}

  // Needs at least one living beast, since the card and the picture show the front one.
  void drawAll() {
    SetGraphicsMode(p_);
    DrawBevelFrame(p_, 0, 0, 159, 95);
    DrawBevelFrame(p_, 0, 0, 319, 95);
    const Foe& target = r_.foes().front();
    // Drawn only here; drawCard renews the name and the numbers when the next beast steps up. That
    // is enough while a pack is of one kind, as in the tables and the roaming pairs.
    DrawPicture(p_, EnemyRecord(target.beast).picture);
    DrawBox(p_, 46, 30, 113, 81, 15);
    DrawBox(p_, 47, 31, 112, 80, 0);
    drawCard();
    drawHero();
    for (int i = 0; i < 4; ++i) WriteAt(p_, kChoiceRow + i, kChoiceColumn, 15, choiceName(i));
    WriteCursorMark(p_, kChoiceRow + selected_, kMarkColumn);
    WriteAt(p_, kKeysRow, 2, 8,
            Say(p_, "Arrows and Enter, or A D I F", "Flechas y Enter, o A D B H"));
  }

  void drawCard() {
    const Foe& target = r_.foes().front();
    const std::string name = Name(p_, target);
    // The blanks wipe the earlier name before the new one is centred in the 16 cells: a name of 7
    // starts at 3 + 9 / 2 = column 7.
    WriteAt(p_, 3, 3, 9, std::string(16, ' '));
    WriteAt(p_, 3, 3 + (16 - static_cast<int>(name.size())) / 2, 9, name);
    WriteAt(p_, 3, 22, 9, Say(p_, "STATS:", "ESTADISTICAS:"));
    WriteAt(p_, 5, 22, 11, Say(p_, "ENERGY:", "ENERGIA:"));
    WriteAt(p_, 6, 22, 11, Say(p_, "ATTACK:", "ATAQUE:"));
    WriteAt(p_, 7, 22, 11, "BONUS:");
    WriteAt(p_, 5, 31, 11, Padded(IntToStr(target.energy), 8));
    WriteAt(p_, 6, 31, 11, Padded(IntToStr(target.attack), 8));
    WriteAt(p_, 7, 31, 11, Padded("$" + NumberText(static_cast<double>(target.bonus)), 8));
    // The beasts behind the target. At zero the padded empty text wipes the count shown before.
    const int more = static_cast<int>(r_.foes().size()) - 1;
    WriteAt(p_, 9, 22, 11,
            Padded(more > 0 ? Say(p_, "AND ", "Y ") + IntToStr(more) + Say(p_, " MORE", " MAS")
                            : std::string(),
                   17));
  }

  void drawHero() {
    const Hero& h = r_.hero();
    WriteAt(p_, kHeroRow, 2, 14,
            Padded(Say(p_, "WREN   LEVEL ", "WREN   NIVEL ") + IntToStr(h.level), 38));
    WriteAt(
        p_, kHeroRow + 1, 2, 11,
        Padded(Say(p_, "ENERGY ", "ENERGIA ") + IntToStr(h.energy) + "/" + IntToStr(h.maxEnergy) +
                   Say(p_, "   DRAUGHTS ", "   BREBAJES ") + IntToStr(h.draughts),
               38));
  }

  void clearLines() {
    for (int row = kFirstLineRow; row <= kLastLineRow; ++row)
      WriteAt(p_, row, 1, 7, std::string(40, ' '));
    // The next tell starts again at the top row.
    line_ = kFirstLineRow;
  }

  // Writes on the next free row, at most 38 bytes from column 2. When rows 21-25 are full, all
  // five are cleared, so a sixth line stands alone on row 21.
  void tell(const std::string& text, int colour = 7) {
    if (line_ > kLastLineRow) {
      // The oldest line goes; the rest move up.
      clearLines();
    }
    WriteAt(p_, line_++, 2, colour, text.substr(0, 38));
  }

  void tell(const BattleRounds::Line& l) {
    tell(Say(p_, l.english, l.spanish));
    // A cue of 0 means that the line is silent.
    if (l.cue != 0) PlayCue(p_, l.cue);
  }

  // One key: a choice, or nothing (a move of the mark, another key).
  std::optional<Choice> readChoice() {
    const std::string key = UpperCase(PollKey(p_));
    if (key.empty()) return std::nullopt;
    int row = kChoiceRow + selected_;
    // The call changes row when the mark moves, and selected_ follows it. The mark stays where it
    // is between rounds, so Enter repeats the last marked choice.
    if (MoveCursorMarkByKey(p_, key, row, kChoiceRow, kChoiceRow + 3, kMarkColumn)) {
      selected_ = row - kChoiceRow;
      return std::nullopt;
    }
    // This relies on the enumerators of Choice standing in the same order as the rows and as
    // choiceName.
    if (key == kKeyEnter) return static_cast<Choice>(selected_);
    const bool english = p_.language == 1;
    if (key == "A" || key == "1") return Choice::Attack;
    if (key == "D" || key == "2") return Choice::Defend;
    // A and D serve both languages; the other two letters follow the language, so B does nothing
    // in English. The digits work in both.
    if (key == (english ? "I" : "B") || key == "3") return Choice::Draught;
    if (key == (english ? "F" : "H") || key == "4") return Choice::Flee;
    return std::nullopt;
  }

  // The end of a battle waits for Enter or the space bar, so that a choice pressed once too
  // often does not pass over what the battle brought.
  void waitKey() {
    // Keys pressed earlier are dropped, so only a press made after the prompt can end the wait.
    FlushKeys(p_);
    WriteAt(p_, kLastLineRow, 2, 15, Say(p_, "Press Enter.", "Pulse Enter."));
    for (;;) {
      const std::string key = PollKey(p_);
      if (key == kKeyEnter || key == " ") return;
    }
  }

 private:
  // Fills with blanks so that a shorter text wipes a longer one, as when 100 falls to 95. A text
  // already wide enough is returned unchanged.
  static std::string Padded(std::string s, std::size_t width) {
    if (s.size() < width) s += std::string(width - s.size(), ' ');
    return s;
  }

  std::string choiceName(int i) const {
    switch (i) {
      case 0:
        return Say(p_, "ATTACK", "ATACAR");
      case 1:
        return Say(p_, "DEFEND", "DEFENDER");
      case 2:
        return Say(p_, "ITEM: DRAUGHT", "OBJETO: BREBAJE");
      default:
        return Say(p_, "FLEE", "HUIR");
    }
  }

  Program& p_;
  BattleRounds& r_;
  int selected_ = 0;
  int line_ = kFirstLineRow;
};

}  // namespace

// Starts from the hero as the rounds left her, so the energy lost and the draughts drunk are kept.
// Everything is worked out on that copy and stored once at the end.
std::vector<BattleRounds::Line> PayVictory(GameState& g, const BattleRounds& r, long& bonus) {
  std::vector<BattleRounds::Line> lines;
  Hero h = r.hero();
  bonus = 0;
  int experience = 0;
  for (int b : r.beaten()) {
    bonus += std::lround(EnemyRecord(b).bonus);
    experience += ExperienceOf(b);
  }
  // Money past the cap is lost: 999900 plus 250 gives 999999, though the line still tells the full
  // bonus.
  g.amount = static_cast<float>(std::min(kMostAmount, std::lround(g.amount) + bonus));
  lines.push_back({"Victory! Bonus: $" + IntToStr(bonus) + ".",
                   "¡Victoria! Botín: $" + IntToStr(bonus) + ".", 0});
  h.experience += experience;
  // One victory can bring several levels, and the rest carries over. At level 1 with 40 points, 14
  // go for level 2 and 20 for level 3, which leaves 6, short of the next 26.
  while (h.level < kHighestLevel && h.experience >= ExperienceForLevel(h.level)) {
    h.experience -= ExperienceForLevel(h.level);
    ++h.level;
    h.maxEnergy = MaxEnergyOfLevel(h.level);
    h.energy = h.maxEnergy;
    lines.push_back({"Wren is now level " + IntToStr(h.level) + ".",
                     "Wren sube al nivel " + IntToStr(h.level) + ".", kCueLevelUp});
  }
  // At the highest level the loop no longer takes points away, so they are held to what valueD can
  // keep.
  if (h.level == kHighestLevel) h.experience = std::min(h.experience, 99);
  if (h.draughts < kMostDraughts) {
    ++h.draughts;
    lines.push_back({"Wren finds a draught.", "Wren encuentra un brebaje.", 0});
  }
  if (r.kind() == FightKind::Set && h.weapon < kHighestWeapon) {
    // Five set fights take the staff from 4 to 19; the limit matters only for a hero who starts
    // stronger.
    h.weapon = std::min(kHighestWeapon, h.weapon + kWeaponPerSetFight);
    lines.push_back({"Wren's staff grows stronger.", "El bastón de Wren se hace más fuerte.", 0});
  }
  StoreHero(g, h);
  return lines;
}

BattleResult Fight(Program& p, const std::vector<int>& beasts, FightKind kind,
                   const GameState& entryState) {
  // Marked before the outcome is known, so a beast counts as met even if she flees or falls.
  for (int b : beasts) MarkBeastMet(p.game, b);
  BattleRounds rounds(HeroOf(p.game), beasts, kind, p.game.difficulty);
  BattleResult result{BattleEnd::Won, 0};
  if (rounds.over()) return result;
  BattleScreen screen(p, rounds);
  screen.drawAll();
  // This reference points into the rounds' list of foes, so it is used only before the first round
  // can remove one.
  const Foe& first = rounds.foes().front();
  const long foes = static_cast<long>(rounds.foes().size());
  const std::string count = foes > 1 ? " x" + IntToStr(foes) : "";
  if (kind == FightKind::Set)
    screen.tell(Say(p, "A great beast bars the way!", "¡Una gran bestia cierra el paso!"), 12);
  const bool pack = rounds.foes().size() > 1;
  screen.tell(p.language == 1
                  ? Name(p, first) + count + (pack ? " attack!" : " attacks!")
                  : Say(p, "", "¡") + Name(p, first) + count + (pack ? " atacan!" : " ataca!"),
              12);
  PlayCue(p, kind == FightKind::Set     ? kCueSetFight
             : kind == FightKind::Story ? kCueStoryFight
                                        : kCueRoaming);
  // Keys still waiting from the walk or the opening cue must not be taken as the first choice.
  FlushKeys(p);
  while (!rounds.over()) {
    const std::optional<Choice> choice = screen.readChoice();
    if (!choice) continue;
    const std::vector<BattleRounds::Line> lines = rounds.play(*choice, [&p] { return Random(p); });
    screen.clearLines();
    // After the last beast falls there is no front one to show, so the card stays as it was.
    if (!rounds.foes().empty()) screen.drawCard();
    screen.drawHero();
    for (const BattleRounds::Line& l : lines) screen.tell(l);
  }
  result.end = rounds.end();
  if (result.end == BattleEnd::Won) {
    const std::vector<BattleRounds::Line> lines = PayVictory(p.game, rounds, result.bonus);
    PlayCue(p, kind == FightKind::Roaming ? kCueSmallVictory : kCueVictory);
    // The victory lines take the place of the last round's.
    screen.clearLines();
    for (const BattleRounds::Line& l : lines) screen.tell(l);
    screen.waitKey();
  } else if (result.end == BattleEnd::Fled) {
    // Fleeing keeps the energy lost and the draughts drunk, and beasts beaten before the flight
    // pay nothing.
    StoreHero(p.game, rounds.hero());
    screen.waitKey();
  } else {
    screen.waitKey();
    // The fallen hero is not stored, because the whole state is replaced here.
    WakeFromLastSave(p, entryState);
    FlushKeys(p);
    SetGraphicsMode(p);
    ClearScreen(p);
    WriteAt(p, 10, 3, 15, Say(p, "Wren wakes at the save point.", "Wren despierta en el punto"));
    WriteAt(p, 11, 3, 15,
            Say(p, "All is as it was at the last save.", "de guardado. Todo está como en la"));
    WriteAt(p, 12, 3, 15, Say(p, "", "última partida guardada."));
    screen.waitKey();
  }
  return result;
}

BattleEnd Encounters::afterPassage(Program& p, char map, std::string_view who, int beast) {
  // A story fight also starts the count of steps again, so that no roaming pair follows close
  // behind it.
  roaming_.reset();
  const FightKind kind = IsSetFight(beast) ? FightKind::Set : FightKind::Story;
  return Fight(p, BeastsOfFight(map, who, beast), kind, entry_).end;
}

// An empty result means that no fight took place and the screen was not touched.
std::optional<BattleEnd> Encounters::afterStep(Program& p, char map) {
  const std::vector<int> beasts = roaming_.step(map);
  if (beasts.empty()) return std::nullopt;
  return Fight(p, beasts, FightKind::Roaming, entry_).end;
}

// Read through HeroOf, so the row shows values within their ranges even if the state holds others.
std::string HeroStatus(const Program& p) {
  const Hero h = HeroOf(p.game);
  return Say(p, "LV ", "NV ") + IntToStr(h.level) + Say(p, "  EN ", "  EN ") + IntToStr(h.energy) +
         "/" + IntToStr(h.maxEnergy) + Say(p, "  DR ", "  BR ") + IntToStr(h.draughts);
}

}  // namespace qm
