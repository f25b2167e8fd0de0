#include "module/battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/file_lines.h"
#include "module/map_view.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "saves/hand_off_file.h"
#include "saves/load.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"
#include "viewers/bestiary.h"
#include "viewers/screen_probe.h"

namespace qm::battle_test {
namespace {
using test::FileLines;
using test::GameFolder;
using test::ProbeRun;
using test::TestProgram;

// A chance that always gives the same number.
auto Always(double x) {
  return [x] { return x; };
}

Hero LevelHero(int level, int weapon = 4, int draughts = 0) {
  return {level, 0, MaxEnergyOfLevel(level), MaxEnergyOfLevel(level), weapon, draughts};
}

// The fights of the shipped story index: each passage marked with a fight, its map and WHO.
struct MarkedFight {
  char map;
  std::string who;
  int beast;
};
std::vector<MarkedFight> MarkedFights() {
  GameFolder folder;
  std::vector<MarkedFight> fights;
  for (const std::string& line : FileLines(folder.read("DATA/STORY.IDX"))) {
    std::istringstream in(line);
    std::string map, passage, after, marks, kind, who;
    in >> map >> passage >> after >> marks >> kind;
    std::getline(in >> std::ws, who);
    const std::size_t at = marks.find("fight-");
    if (map.size() == 1 && map[0] != '#' && at != std::string::npos)
      fights.push_back({map[0], who, std::stoi(marks.substr(at + 6))});
  }
  return fights;
}

// Every beast is met on the route, the five set fights are the story's, and every pack of the
// table belongs to a fight the index marks with its beast.
TEST(BattleTables, MeetEveryBeastInTheStorysFights) {
  const std::vector<MarkedFight> marked = MarkedFights();
  ASSERT_GE(marked.size(), 40u);
  std::set<int> met, set;
  for (const MarkedFight& f : marked) {
    ASSERT_NE(PlaceOf(f.map), nullptr) << f.who;
    const std::vector<int> beasts = BeastsOfFight(f.map, f.who, f.beast);
    ASSERT_LE(beasts.size(), static_cast<std::size_t>(kMostFoes)) << f.who;
    for (int b : beasts) {
      EXPECT_EQ(b, f.beast) << f.map << " " << f.who;
      met.insert(b);
    }
    if (IsSetFight(f.beast)) set.insert(f.beast);
  }
  for (const EventFight& pack : EventFights()) {
    const bool marks = std::any_of(marked.begin(), marked.end(), [&](const MarkedFight& f) {
      return f.map == pack.map && f.who == pack.who && f.beast == pack.beasts.front();
    });
    EXPECT_TRUE(marks) << pack.map << " " << pack.who;
  }
  for (const PlaceBeasts& place : RoutePlaces())
    met.insert(place.roaming.begin(), place.roaming.end());
  EXPECT_EQ(met.size(), static_cast<std::size_t>(kEnemyCount));
  EXPECT_EQ(*met.begin(), 1);
  EXPECT_EQ(*met.rbegin(), kEnemyCount);
  EXPECT_EQ(set, (std::set<int>{25, 26, 23, 28, 29}));
  EXPECT_EQ(RoutePlaces().size(), 15u);
}

TEST(BattleHero, ReadsAndStoresTheValuesItOwns) {
  GameState g;
  g.valueA = 1, g.valueB = 4, g.valueC = 4, g.valueD = 0, g.wideValue = 30;  // a new game
  Hero h = HeroOf(g);
  EXPECT_EQ(h.level, 1);
  EXPECT_EQ(h.energy, 30);
  EXPECT_EQ(h.maxEnergy, 30);
  EXPECT_EQ(h.weapon, 4);
  EXPECT_EQ(h.draughts, 3);
  // Values beyond their meaning are taken at their nearest, and what is stored saves.
  g.valueA = 100, g.valueB = 20, g.valueC = 11, g.valueD = 99, g.wideValue = 241;
  h = HeroOf(g);
  EXPECT_EQ(h.level, kHighestLevel);
  EXPECT_EQ(h.energy, MaxEnergyOfLevel(kHighestLevel));
  EXPECT_EQ(h.draughts, kMostDraughts);
  StoreHero(g, h);
  g.mapCode = "M", g.digitOrder = "12345678", g.digitCode = 1234, g.randomPick = 50;
  EXPECT_NO_THROW(ComposeSaveRecord(g));
  EXPECT_EQ(HeroOf(g).level, kHighestLevel);
}

TEST(BattleRounds, StrikeDefendDrinkAndFleeByTheRules) {
  // One strike fells a roacha, and the battle is won.
  BattleRounds roacha(LevelHero(1), {1}, FightKind::Roaming, 0);
  roacha.play(Choice::Attack, Always(0.5));
  ASSERT_TRUE(roacha.over());
  EXPECT_EQ(roacha.end(), BattleEnd::Won);
  EXPECT_EQ(roacha.beaten(), std::vector<int>{1});

  // Guarding halves the blows; a draught gives back energy up to the maximum; with none left no
  // round passes.
  BattleRounds guard(LevelHero(1, 4, 1), {27}, FightKind::Story, 0);  // a nightmare: attack 18
  guard.play(Choice::Defend, Always(0.5));
  EXPECT_EQ(guard.hero().energy, 30 - 9);
  guard.play(Choice::Draught, Always(0.5));
  EXPECT_EQ(guard.hero().energy, 30 - 18);
  EXPECT_EQ(guard.hero().draughts, 0);
  const int round = guard.round();
  guard.play(Choice::Draught, Always(0.5));
  EXPECT_EQ(guard.round(), round);
  EXPECT_EQ(guard.hero().energy, 30 - 18);
  guard.play(Choice::Defend, Always(0.5));
  EXPECT_EQ(guard.hero().energy, 30 - 27);
  // The next blow fells the hero.
  guard.play(Choice::Attack, Always(0.99));
  ASSERT_TRUE(guard.over());
  EXPECT_EQ(guard.end(), BattleEnd::Lost);
  EXPECT_EQ(guard.hero().energy, 0);

  // Fleeing works three times in four, and never from a set fight.
  BattleRounds away(LevelHero(1), {11, 11}, FightKind::Story, 0);
  away.play(Choice::Flee, Always(0.9));
  EXPECT_FALSE(away.over());
  away.play(Choice::Flee, Always(0.1));
  EXPECT_EQ(away.end(), BattleEnd::Fled);
  BattleRounds dygorn(LevelHero(5), {25}, FightKind::Set, 0);
  dygorn.play(Choice::Flee, Always(0.0));
  EXPECT_FALSE(dygorn.over());
  EXPECT_EQ(dygorn.round(), 0);

  // A great beast draws breath every other round: the first round costs the hero nothing.
  dygorn.play(Choice::Attack, Always(0.5));
  EXPECT_EQ(dygorn.hero().energy, dygorn.hero().maxEnergy);
  dygorn.play(Choice::Attack, Always(0.5));
  EXPECT_EQ(dygorn.hero().energy, dygorn.hero().maxEnergy - 15);
}

TEST(BattleRounds, HardModeMakesTheBeastsStronger) {
  for (int b = 1; b <= kEnemyCount; ++b) {
    const Foe normal = FoeOf(b, 0), hard = FoeOf(b, kHardDifficulty);
    EXPECT_EQ(normal.energy, EnemyRecord(b).energy);
    EXPECT_EQ(normal.attack, EnemyRecord(b).attack);
    EXPECT_GT(hard.energy, normal.energy) << b;
    EXPECT_GT(hard.attack, normal.attack) << b;
    EXPECT_EQ(hard.bonus, normal.bonus);
  }
}

TEST(BattleRounds, AWonBattlePaysTheBonusesAndTheLevels) {
  GameState g;
  g.valueA = 3, g.valueB = 20, g.valueC = 4, g.wideValue = 50, g.amount = 100;
  BattleRounds dygorn(HeroOf(g), {25}, FightKind::Set, 0);
  while (!dygorn.over()) dygorn.play(Choice::Attack, Always(0.0));
  ASSERT_EQ(dygorn.end(), BattleEnd::Won);
  long bonus = 0;
  PayVictory(g, dygorn, bonus);
  EXPECT_EQ(bonus, 5000);
  EXPECT_EQ(g.amount, 5100);
  const Hero h = HeroOf(g);
  EXPECT_GT(h.level, 1);
  EXPECT_EQ(h.energy, h.maxEnergy);  // a new level rests the hero
  EXPECT_EQ(h.weapon, kHighestWeapon);
  EXPECT_EQ(h.draughts, 4);
}

// A player who drinks a draught when the blows of the beasts that her strike cannot fell could
// fell the hero.
Choice Careful(const BattleRounds& r) {
  const Hero& h = r.hero();
  int blows = 0;  // the most they can strike in a round
  for (std::size_t i = 0; i < r.foes().size(); ++i) {
    const Foe& f = r.foes()[i];
    if (i > 0 || std::lround(HeroStrike(h) * 0.8) < f.energy) blows += (f.attack * 5 + 3) / 4;
  }
  return h.energy <= blows && h.draughts > 0 ? Choice::Draught : Choice::Attack;
}

// The route as a player who fights everything they meet and never flees plays it, in the first
// tale and in hard mode, each from a new game's hero: in each place, rested at its save point,
// the fights the story index marks in their order and a pair of its roaming beasts after each
// of the first two (as often as qmtool route meets them), drinking carefully. Every battle is
// won, in many runs of chance, and the hero arrives in each place at the level of the balance
// table (docs/design.md) or up to two above it.
TEST(BattleBalance, TheRouteIsWonWithoutGrindingInBothModes) {
  const std::vector<MarkedFight> marked = MarkedFights();
  for (const int difficulty : {5, kHardDifficulty})
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      std::mt19937 random(seed);
      std::uniform_real_distribution<double> uniform(0, 1);
      auto chance = [&] { return uniform(random); };
      GameState g;
      StoreHero(g, NewHero());
      g.amount = 100;
      for (const PlaceBeasts& place : RoutePlaces()) {
        const std::string where =
            std::string(1, place.map) + " difficulty " + std::to_string(difficulty);
        EXPECT_GE(HeroOf(g).level, place.expectedLevel) << where << " seed " << seed;
        EXPECT_LE(HeroOf(g).level, place.expectedLevel + 2) << where << " seed " << seed;
        RestHero(g);
        std::vector<std::pair<std::vector<int>, FightKind>> fights;
        int roamed = 0;
        for (const MarkedFight& f : marked) {
          if (f.map != place.map) continue;
          fights.push_back({BeastsOfFight(f.map, f.who, f.beast),
                            IsSetFight(f.beast) ? FightKind::Set : FightKind::Story});
          if (!place.roaming.empty() && roamed < 2) {
            const int beast =
                place.roaming[static_cast<std::size_t>(roamed) % place.roaming.size()];
            fights.push_back({{beast, beast}, FightKind::Roaming});
            ++roamed;
          }
        }
        for (const auto& [beasts, kind] : fights) {
          BattleRounds r(HeroOf(g), beasts, kind, difficulty);
          while (!r.over()) r.play(Careful(r), chance);
          ASSERT_EQ(r.end(), BattleEnd::Won)
              << where << " seed " << seed << " beast " << beasts[0] << " level " << HeroOf(g).level
              << " energy " << HeroOf(g).energy << " draughts " << HeroOf(g).draughts << " rounds "
              << r.round() << " foe left " << (r.foes().empty() ? 0 : r.foes()[0].energy);
          long bonus = 0;
          PayVictory(g, r, bonus);
        }
      }
    }
}

// Hard mode's set fights at the level, staff and fewest draughts the route brings to them: a
// careful player wins every time but not without two draughts, the route's keys (the attack,
// a draught every fourth key) win every time within the keys it gives, and a hero who never
// drinks falls every time. In the first tale the same hero wins all but the first now and then
// without a draught.
TEST(BattleBalance, HardModesSetFightsAreWonWithDraughtsAtTheRoutesLevel) {
  struct Case {
    int beast, level, weapon;
  };
  for (const Case& c :
       {Case{25, 3, 4}, Case{26, 9, 7}, Case{23, 14, 10}, Case{28, 15, 13}, Case{29, 18, 16}}) {
    int wonWithoutDraughtsFirstTale = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      std::mt19937 random(seed);
      std::uniform_real_distribution<double> uniform(0, 1);
      auto chance = [&] { return uniform(random); };
      const Hero hero = LevelHero(c.level, c.weapon, 6);
      BattleRounds careful(hero, {c.beast}, FightKind::Set, kHardDifficulty);
      while (!careful.over()) careful.play(Careful(careful), chance);
      EXPECT_EQ(careful.end(), BattleEnd::Won) << c.beast << " seed " << seed;
      EXPECT_LE(careful.hero().draughts, hero.draughts - 2) << c.beast << " seed " << seed;

      BattleRounds route(hero, {c.beast}, FightKind::Set, kHardDifficulty);
      for (int key = 1; key <= 40 && !route.over(); ++key)
        route.play(key % 4 == 0 ? Choice::Draught : Choice::Attack, chance);
      EXPECT_TRUE(route.over() && route.end() == BattleEnd::Won) << c.beast << " seed " << seed;

      for (const int difficulty : {kHardDifficulty, 5}) {
        BattleRounds reckless(hero, {c.beast}, FightKind::Set, difficulty);
        while (!reckless.over()) reckless.play(Choice::Attack, chance);
        if (difficulty == kHardDifficulty) {
          EXPECT_EQ(reckless.end(), BattleEnd::Lost) << c.beast << " seed " << seed;
        } else {
          wonWithoutDraughtsFirstTale += reckless.end() == BattleEnd::Won;
        }
      }
    }
    if (c.beast != 25) {
      EXPECT_GE(wonWithoutDraughtsFirstTale, 10) << c.beast;
    }
  }
}

// The battle screen's card is the bestiary's: for each beast, in both languages, the picture,
// the name and the statistics are drawn exactly as the bestiary's card draws them, and they are
// the catalogue's.
TEST(BattleScreen, ShowsTheCatalogueCardOfEveryBeast) {
  for (int language = 1; language <= 2; ++language)
    for (int b = 1; b <= kEnemyCount; ++b) {
      ProbeRun card("wait 0.5\nkey Space\n", {}, language);
      card.run([b](Program& p) {
        SetGraphicsMode(p);
        DrawBevelFrame(p, 0, 0, 159, 95);
        DrawBevelFrame(p, 0, 0, 319, 95);
        ShowEnemy(p, b);
      });
      ASSERT_FALSE(card.host.keyScreens.empty());
      const Screen& expected = card.host.keyScreens[0];

      TestProgram battle("", 1, language);
      GameState entry = battle.program.game;
      battle.run([&](Program& p) { Fight(p, {b}, FightKind::Story, entry); });
      const Screen& shown = battle.program.display.screen;
      ASSERT_EQ(shown.mode(), expected.mode());
      int differing = 0;
      for (int y = 0; y <= 95; ++y)
        for (int x = 0; x <= 319; ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
      EXPECT_EQ(differing, 0) << "beast " << b << " language " << language;
      const Enemy& e = EnemyRecord(b);
      EXPECT_NE(shown.rowText(3).find(EnemyName(battle.program, b)), std::string::npos) << b;
      EXPECT_NE(shown.rowText(5).find(" " + std::to_string(e.energy)), std::string::npos) << b;
      EXPECT_NE(shown.rowText(6).find(" " + std::to_string(e.attack)), std::string::npos) << b;
      EXPECT_NE(shown.rowText(7).find(NumberText(e.bonus)), std::string::npos) << b;
      EXPECT_TRUE(BeastMet(battle.program.game, b));
      EXPECT_EQ(BeastsMet(battle.program.game), 1);
    }
}

TEST(BattleWake, ComesBackWithTheLastSaveOrTheEntryState) {
  TestProgram t("", 1, 1);
  GameState saved = t.program.game;
  saved.valueA = 7, saved.valueB = 10, saved.valueC = 2, saved.wideValue = 5, saved.amount = 4321;
  saved.mapCode = "C", saved.digitOrder = "12345678", saved.digitCode = 1234;
  saved.randomPick = 50;
  t.folder.write("KELD-SAV.DAT", "E\r\n" + ComposeSaveRecord(saved) + "\r\nE\r\nE\r\nE\r\n");
  GameState entry = saved;
  entry.amount = 1;
  t.program.game.amount = 99999;
  MarkBeastMet(t.program.game, 5);
  t.program.menuChoice = 2;
  t.run([&](Program& p) { WakeFromLastSave(p, entry); });
  EXPECT_EQ(t.program.game.amount, 4321);
  EXPECT_EQ(t.program.game.mapCode, "C");
  EXPECT_EQ(t.program.game.valueA, 7);
  EXPECT_EQ(t.program.game.wideValue, MaxEnergyOfLevel(7));  // rested
  EXPECT_TRUE(BeastMet(t.program.game, 5));                  // met all the same
  // An empty slot: the state the place was entered with.
  t.program.menuChoice = 1;
  t.run([&](Program& p) { WakeFromLastSave(p, entry); });
  EXPECT_EQ(t.program.game.amount, 1);
  // Hard mode before its first save: the slot still holds the finished tale, which is not a
  // save of this one.
  saved.progressFlags[319] = 1;
  t.folder.write("KELD-SAV.DAT", "E\r\n" + ComposeSaveRecord(saved) + "\r\nE\r\nE\r\nE\r\n");
  t.program.menuChoice = 2;
  t.program.game.progressFlags[319] = 0;
  t.run([&](Program& p) { WakeFromLastSave(p, entry); });
  EXPECT_EQ(t.program.game.amount, 1);
  EXPECT_EQ(t.program.game.progressFlags[319], 0);
}

TEST(MapViewMotion, MovesOnlyWaterLavaTorchesAndTheSavePoint) {
  EXPECT_EQ(MotionOfTile("water"), Motion::Water);
  EXPECT_EQ(MotionOfTile("water-inner-ne"), Motion::Water);
  EXPECT_EQ(MotionOfTile("lava-fall"), Motion::Lava);
  EXPECT_EQ(MotionOfTile("wall-torch"), Motion::Torch);
  EXPECT_EQ(MotionOfTile("block-torch-stand"), Motion::Torch);
  EXPECT_EQ(MotionOfTile("block-brazier"), Motion::Torch);
  EXPECT_EQ(MotionOfTile("block-brazier-cold"), Motion::None);
  EXPECT_EQ(MotionOfTile("save-point"), Motion::Glow);
  EXPECT_EQ(MotionOfTile("floor-snow"), Motion::None);
  EXPECT_EQ(MotionOfTile("path-w"), Motion::None);

  // A shore tile: water on the left half, grass (2) on the right.
  TilePixels shore{};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      shore[static_cast<std::size_t>(y * 16 + x)] =
          x >= 8 ? 2 : static_cast<std::uint8_t>((x + y) % 3 == 0 ? 11 : 1);
  for (Motion m : {Motion::Water, Motion::Lava, Motion::Torch, Motion::Glow}) {
    EXPECT_EQ(MovedTile(shore, m, 0), shore);
    EXPECT_EQ(MovedTile(shore, m, kMotionFrames), shore);
  }
  const TilePixels moved = MovedTile(shore, Motion::Water, 1);
  EXPECT_NE(moved, shore);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) EXPECT_EQ(moved[static_cast<std::size_t>(y * 16 + x)], 2);
  EXPECT_EQ(MovedTile(shore, Motion::None, 1), shore);
}

TEST(MapViewScroll, KeepsTheHeroInTheMiddleWithinTheMap) {
  EXPECT_EQ(ViewFirstColumn(0), 0);
  EXPECT_EQ(ViewFirstColumn(10), 0);
  EXPECT_EQ(ViewFirstColumn(11), 1);
  EXPECT_EQ(ViewFirstColumn(39), kMapColumns - kViewColumns);
  EXPECT_EQ(ViewFirstRow(7), 0);
  EXPECT_EQ(ViewFirstRow(8), 1);
  EXPECT_EQ(ViewFirstRow(27), kMapRows - kViewRows);
}

// The key-script battles: the map module itself, on a small place of its own (a corridor of the
// Norvanian Fields with its save point, and two battle events), driven by keys as a player
// plays. The fights' keys are the number keys (1 attack, 4 flee), which the walk ignores.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

struct Corridor {
  explicit Corridor(const GameState& hero, int language, const std::string& slot = "E") {
    std::vector<std::string> map = {"tileset 2", "legend # wall-h", "legend . grass",
                                    "legend A save-point"};
    for (int r = 0; r < kMapRows; ++r)
      map.push_back("row " + (r == 5 ? "#.A" + std::string(36, '.') + "#" : std::string(40, '#')));
    for (const char* statement :
         {"start 3 5", "save 2 5", "event 6 5 36 crowls", "event 8 5 57 Green Dygorn"})
      map.push_back(statement);
    // The place's story (in place of the shipped one) goes on past the two fights with signs
    // along the wall, since a place's story has at least as many passages as its progress flags.
    std::string index = "B 36 - fight-11 event crowls\r\nB 57 36 fight-25 event Green Dygorn\r\n";
    for (int n = 37, after = 57; n < 37 + 17; after = n++) {
      map.push_back("sign " + std::to_string(n - 27) + " 6 " + std::to_string(n) + " stone");
      index += "B " + std::to_string(n) + " " + std::to_string(after) + " - sign stone\r\n";
    }
    for (const std::string& line : FileLines(folder.read("DATA/STORY.IDX")))
      if (line.rfind("B ", 0) != 0) index += line + "\r\n";
    folder.write("DATA/B.MAP", Joined(map));
    folder.write("DATA/STORY.IDX", index);
    for (const std::string name : {"quillmarch", "MAP-B.PBC"}) {
      folder.write(name, "#!/bin/sh\nexit 0\n");
      std::filesystem::permissions(folder.path() / name, std::filesystem::perms::owner_all);
    }
    TestProgram t("", 1, language);
    t.program.game = hero;
    t.program.menuChoice = 1;
    folder.write("KELD.SWP", Joined(HandOffLines(t.program)));
    folder.write("KELD-SAV.DAT", Joined({slot, "E", "E", "E", "E"}));
  }
  // The game state of slot 1 after the run.
  GameState saved() const {
    TestProgram t("", 1, 1);
    t.folder.write("KELD-SAV.DAT", folder.read("KELD-SAV.DAT"));
    t.program.menuChoice = 1;
    t.run(LoadSavedGame);
    return t.program.game;
  }
  std::filesystem::path shots() const {
    const char* where = std::getenv("QM_BATTLE_SHOTS");
    return where ? std::filesystem::path(where) : folder.path();
  }
  GameFolder folder;
};

GameState StrongHero() {
  GameState g = test::SampleState();
  g.progressFlags.fill(0);
  g.progressFlags[0] = 1;
  g.valueA = 20, g.valueB = 20, g.valueC = 1, g.valueD = 0, g.wideValue = 220, g.amount = 100;
  g.mapCode = "B";
  g.difficulty = 0;
  return g;
}

// The keys through a passage: each page typed out whole with one key, and passed with another.
std::string ThroughPassage() {
  std::string keys;
  for (int i = 0; i < 14; ++i) keys += "wait 0.4\nkey Space\n";
  return keys;
}

long BonusShown(const std::string& grid) {
  const std::size_t at = grid.find("Bonus: $");
  return at == std::string::npos ? -1 : std::stol(grid.substr(at + 8));
}

TEST(BattleKeyScript, RoamingSetFightFleeingAndTheBonuses) {
  Corridor c(StrongHero(), 1);
  std::string keys = "wait 1\n";
  // Up and down the corridor until beasts come.
  for (int i = 0; i < 40; ++i) keys += "key Right\nwait 0.1\nkey Left\nwait 0.1\n";
  keys += "until \"attack\" 5\nwait 0.5\nshot roaming.png\n";
  for (int i = 0; i < 3; ++i) keys += "key 1\nwait 0.8\n";
  keys += "until \"Press Enter.\" 10\ngrid roaming.txt\nkey Space\nwait 0.5\n";
  // The crowls of the first event: fled.
  keys += "key Left\nkey Left\nkey Left\nkey Left\nkey Left\n";
  keys += "key Right\nkey Right\nkey Right\nkey Right\nkey Right\n" + ThroughPassage();
  keys += "until \"attack\" 10\nwait 0.5\nkey 4\nuntil \"Press Enter.\" 10\ngrid fled.txt\n";
  keys += "key Space\nwait 0.5\n";
  // The Green Dygorn: a set fight, won.
  keys += "key Right\nkey Right\n" + ThroughPassage();
  keys += "until \"attack\" 10\nwait 0.5\nshot battle-en.png\n";
  for (int i = 0; i < 6; ++i) keys += "key 1\nwait 0.8\n";
  keys += "until \"Press Enter.\" 10\ngrid set.txt\nkey Space\nwait 0.5\nkey S\n";
  keys += "until \"Game saved.\" 5\nwait 0.5\nkey Escape\nwait 0.5\nkey Y\n";
  const test::GameRun run = test::RunModule(c.folder, 'B', keys, 1, c.shots());
  ASSERT_EQ(run.endLine, "chain quillmarch");
  const std::filesystem::path shots = c.shots();
  auto grid = [&](const std::string& name) {
    std::ifstream in(shots / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const long roaming = BonusShown(grid("roaming.txt"));
  ASSERT_GT(roaming, 0) << grid("roaming.txt");  // red roachas, with this seed
  EXPECT_NE(grid("fled.txt").find("Wren gets away."), std::string::npos) << grid("fled.txt");
  EXPECT_EQ(BonusShown(grid("set.txt")), 5000) << grid("set.txt");
  const GameState after = c.saved();
  EXPECT_EQ(after.amount, 100 + roaming + 5000);
  EXPECT_TRUE(BeastMet(after, 11));  // the crowls, though fled
  EXPECT_TRUE(BeastMet(after, 25));  // the Green Dygorn
  EXPECT_GE(BeastsMet(after), 2);    // and the roaming beast
}

TEST(BattleKeyScript, ALostBattleWakesAtTheSavePointWithTheSavedState) {
  GameState saved = StrongHero();
  saved.valueA = 2, saved.valueB = 4, saved.valueC = 2, saved.wideValue = 40, saved.amount = 777;
  GameState weak = saved;
  weak.valueA = 1, weak.wideValue = 1, weak.amount = 5;
  Corridor c(weak, 2, ComposeSaveRecord(saved));
  std::string keys = "wait 1\nkey Right\nkey Right\nkey Right\n" + ThroughPassage();
  keys += "until \"ataca\" 10\nwait 0.5\nshot battle-es.png\nkey 1\n";
  keys += "until \"Pulse Enter.\" 10\nkey Space\n";
  keys +=
      "until \"Wren despierta\" 10\nwait 0.5\ngrid woken.txt\nshot woken-es.png\nkey Space\nwait "
      "0.5\n";
  // Enter saves only on the save point.
  keys += "key Enter\nuntil \"Partida guardada.\" 5\nwait 0.5\nkey Escape\nwait 0.5\nkey S\n";
  const test::GameRun run = test::RunModule(c.folder, 'B', keys, 1, c.shots());
  ASSERT_EQ(run.endLine, "chain quillmarch");
  const GameState after = c.saved();
  EXPECT_EQ(after.amount, 777);
  EXPECT_EQ(after.valueA, 2);
  EXPECT_EQ(after.wideValue, MaxEnergyOfLevel(2));
  EXPECT_TRUE(BeastMet(after, 11));
}

// The story's whole route (qmtool route) with its fights, from a new game in Roud: it reaches
// the closing screen, and the hero arrives in each place at about the balance table's level.
TEST(BattleKeyScript, TheWholeRouteWithItsFightsReachesTheEnd) {
  GameFolder folder;
  std::string script;
  {
    const std::string command =
        std::string("'") + QM_QMTOOL + "' route '" + (folder.path() / "DATA").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      script.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0) << script;
  }
  // The status row on leaving each place, that is on arriving in the next.
  std::string keys;
  int place = 0;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    keys += line + "\n";
    if (line.rfind("# on to ", 0) == 0)
      keys += "wait 1\ngrid arrive-" + std::to_string(++place) + ".txt\n";
  }
  ASSERT_EQ(place, 14);
  GameState g;
  g.progressFlags[0] = 1;
  g.valueA = 1, g.valueB = 4, g.valueC = 4, g.valueD = 0, g.wideValue = 30, g.amount = 100;
  g.difficulty = 5, g.randomPick = 50, g.digitCode = 1234, g.digitOrder = "12345678";
  g.mapCode = "M", g.entryValue = 40;
  for (const std::string name : {"quillmarch", "MAP-M.PBC"}) {
    folder.write(name, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder.path() / name, std::filesystem::perms::owner_all);
  }
  TestProgram t("", 1, 1);
  t.program.game = g;
  t.program.menuChoice = 1;
  folder.write("KELD.SWP", Joined(HandOffLines(t.program)));
  folder.write("KELD-SAV.DAT", Joined({"E", "E", "E", "E", "E"}));
  const test::GameRun run = test::RunModule(folder, 'M', keys, 1, folder.path());
  ASSERT_EQ(run.endLine, "chain quillmarch");
  for (int i = 1; i <= place; ++i) {
    const std::string grid = folder.read("arrive-" + std::to_string(i) + ".txt");
    const std::size_t at = grid.find("LV ");
    ASSERT_NE(at, std::string::npos) << grid;
    const int level = std::stoi(grid.substr(at + 3));
    const PlaceBeasts& next = RoutePlaces()[static_cast<std::size_t>(i)];
    EXPECT_GE(level, next.expectedLevel - 1) << next.map;
    EXPECT_LE(level, next.expectedLevel + 2) << next.map;
  }
  TestProgram slot("", 1, 1);
  slot.folder.write("KELD-SAV.DAT", folder.read("KELD-SAV.DAT"));
  slot.program.menuChoice = 1;
  slot.run(LoadSavedGame);
  EXPECT_EQ(slot.program.game.progressFlags[319], 1);  // the tale is finished
  EXPECT_EQ(BeastsMet(slot.program.game), kEnemyCount);
  EXPECT_GT(slot.program.game.amount, 100000);
}

}  // namespace
}  // namespace qm::battle_test
