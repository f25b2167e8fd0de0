/*
 * Checks what NewGameInit leaves in the game state and how ShuffledDigits draws its strings.
 * QuickNewGames writes a script file of empty passages and supplies one Enter per game, so that
 * the introduction needs nobody at the keys. One test compares the fixed values, one replays the
 * random draws on a copy of the generator, and one gathers the picks of many games. The last calls
 * ShuffledDigits directly, without starting a game.
 */
#include "launcher/new_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "support/game_run.h"

namespace qm::new_game_test {
namespace {
using test::TestProgram;

// A draw that lands here steps up to the next free number: 49 passes 50 and 51 and becomes 52. 98
// is free, so stepping never leaves the range 43 to 98.
const std::set<int> kExcluded = {45, 49, 50, 51, 59, 60, 69, 70, 75, 79, 80, 89, 90, 94};

// A key script that ends each of `count` empty introductions.
std::string Keys(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "wait 0.01\nkey Enter\n";
  return keys + "wait 1\n";
}

// A script file whose first 492 passages are empty.
std::string EmptyScript() {
  std::string file;
  for (int i = 0; i < 492; ++i) file += "\r\n";
  return file;
}

// A program whose introduction is an empty passage, so that a new game needs one key.
struct QuickNewGames : TestProgram {
  explicit QuickNewGames(int games, std::uint32_t seed = 7) : TestProgram(Keys(games), seed) {
    folder.write("DATA/KEL-TEX1.DAT", EmptyScript());
  }
};

TEST(NewGame, StartsFromTheFixedValues) {
  QuickNewGames t(1);
  t.program.game.progressFlags.fill(1);  // whatever was there before
  t.program.game.tallies.fill(9);
  RunResult r = t.run(NewGameInit);
  ASSERT_FALSE(r.platformError) << r.detail;
  ASSERT_EQ(r.kind, ProgramEnd::Kind::Finished) << r.detail;
  const GameState& g = t.program.game;
  EXPECT_EQ(g.progressFlags[0], 1);
  EXPECT_EQ(std::count(g.progressFlags.begin(), g.progressFlags.end(), 0), 319);
  EXPECT_EQ(std::count(g.tallies.begin(), g.tallies.end(), 0), 5);
  EXPECT_EQ(g.valueA, 1);
  EXPECT_EQ(g.valueB, 4);
  EXPECT_EQ(g.valueC, 4);
  EXPECT_EQ(g.valueD, 0);
  EXPECT_EQ(g.amount, 100);
  EXPECT_EQ(g.wideValue, 30);
  EXPECT_EQ(g.mapCode, "M");
  EXPECT_EQ(g.entryValue, 40);
  EXPECT_EQ(g.difficulty, 5);
  EXPECT_EQ(t.program.display.screen.mode(), ScreenMode::Low);
}

// The random values come from the generator in a fixed order: the pick, then the four digits,
// then the eight.
TEST(NewGame, DrawsThePickThenTheDigitCodeThenTheDigitOrder) {
  QuickNewGames t(1, 12345);
  // The copy must be taken before the run, which advances the program's own generator.
  Rng expected = t.program.rng;
  RunResult r = t.run(NewGameInit);
  ASSERT_FALSE(r.platformError) << r.detail;
  int pick = 43 + static_cast<int>(std::floor(56 * expected.next()));
  while (kExcluded.count(pick)) ++pick;
  // Each digit leaves the pool once drawn, so none repeats and the next draw scales by a smaller
  // size. With "123456789", a draw of 0.5 gives floor(4.5) = 4, the digit 5; a second 0.5 gives
  // floor(4.0) = 4 in "12346789", the digit 6.
  auto shuffled = [&](std::string pool, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      const auto at =
          static_cast<std::size_t>(std::floor(static_cast<double>(pool.size()) * expected.next()));
      out += pool[at];
      pool.erase(at, 1);
    }
    return out;
  };
  // Both calls advance the same `expected`, so the code has to be drawn before the order.
  const std::string code = shuffled("123456789", 4);
  const std::string order = shuffled("12345678", 8);
  EXPECT_EQ(t.program.game.randomPick, pick);
  EXPECT_EQ(t.program.game.digitCode, std::stoi(code));
  EXPECT_EQ(t.program.game.digitOrder, order);
}

TEST(NewGame, ThePickTakesEveryAllowedValueAndNoneOfTheExcluded) {
  constexpr int kGames = 3000;
  QuickNewGames t(kGames);
  std::set<int> seen;
  RunResult r = t.run([&](Program& p) {
    for (int game = 0; game < kGames; ++game) {
      NewGameInit(p);
      seen.insert(p.game.randomPick);
    }
  });
  ASSERT_FALSE(r.platformError) << r.detail;
  ASSERT_EQ(r.kind, ProgramEnd::Kind::Finished) << r.detail;
  std::set<int> allowed;
  for (int v = 43; v <= 98; ++v) {
    if (!kExcluded.count(v)) allowed.insert(v);
  }
  EXPECT_EQ(seen, allowed);
}

TEST(ShuffledDigits, DrawsDistinctDigitsFromItsPool) {
  struct Case {
    int kind;
    std::string pool;
    std::size_t length;
  };
  // Kind 0 is expected to draw like kind 2.
  const Case cases[] = {{1, "123456789", 4}, {2, "12345678", 8}, {0, "12345678", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TestProgram t;
    std::set<std::string> seen;
    std::set<std::pair<std::size_t, char>> placed;  // every digit turns up at every place
    for (int i = 0; i < 2000; ++i) {
      const std::string digits = ShuffledDigits(t.program, c.kind);
      ASSERT_EQ(digits.size(), c.length) << digits;
      std::string sorted = digits;
      std::sort(sorted.begin(), sorted.end());
      // std::unique finds only neighbouring repeats, hence the sort before it.
      ASSERT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << digits;
      for (std::size_t at = 0; at < digits.size(); ++at) {
        ASSERT_NE(c.pool.find(digits[at]), std::string::npos) << digits;
        placed.insert({at, digits[at]});
      }
      seen.insert(digits);
    }
    // Every place must have held every digit of the pool: 4 * 9 = 36 pairs for kind 1, 8 * 8 = 64
    // for the others.
    EXPECT_EQ(placed.size(), c.length * c.pool.size());
    // Kind 1 has only 9 * 8 * 7 * 6 = 3024 possible strings, so 2000 draws are bound to repeat
    // some; the bound leaves room for that.
    EXPECT_GT(seen.size(), 1000u);
  }
}

}  // namespace
}  // namespace qm::new_game_test
