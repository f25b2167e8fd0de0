/*
 * Fills p.game with the starting values of a new game, draws its random parts and then shows the
 * introduction. The random draws happen in a fixed order (the pick, the code, the digit order), so
 * reordering them changes what a given seed produces.
 */
#include "launcher/new_game.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/display.h"
#include "platform/random.h"
#include "viewers/script_display.h"

namespace qm {
namespace {

constexpr int kIntroductionPassage = 492;

// Values the game module gives a meaning of its own; a draw that lands on one moves up to the
// next value that is not among them.
constexpr std::array<int, 14> kExcludedPicks = {45, 49, 50, 51, 59, 60, 69,
                                                70, 75, 79, 80, 89, 90, 94};

bool IsExcludedPick(int pick) {
  return std::find(kExcludedPicks.begin(), kExcludedPicks.end(), pick) != kExcludedPicks.end();
}

}  // namespace

void NewGameInit(Program& p) {
  GameState& g = p.game;
  g.progressFlags.fill(0);
  g.tallies.fill(0);
  // Set after the fill, which would otherwise clear it.
  g.progressFlags[0] = 1;

  g.valueA = 1;
  g.valueB = 4;
  g.valueC = 4;
  g.difficulty = 5;
  g.valueD = 0;
  g.amount = 100;
  g.wideValue = 30;

  // With Random from 0 up to but not including 1, the draw is 43-98. A draw of 49 steps over 50
  // and 51 to 52; the top value, 98, is not excluded, so the result stays within 98.
  g.randomPick = static_cast<std::int16_t>(43 + std::floor(56 * Random(p)));
  while (IsExcludedPick(g.randomPick)) ++g.randomPick;

  // Four different digits from 1-9 give at most 9876, which fits 16 bits.
  g.digitCode = static_cast<std::int16_t>(std::stoi(ShuffledDigits(p, 1)));
  g.digitOrder = ShuffledDigits(p, 2);
  g.mapCode.assign(1, 'M');
  g.entryValue = 40;

  SetGraphicsMode(p);
  ClearScreen(p);
  ShowScriptLine(p, kIntroductionPassage);
}

// Kind 1 gives four different digits from 1-9; any other kind gives all of 1-8 in random order.
std::string ShuffledDigits(Program& p, int kind) {
  std::string pool = kind == 1 ? "123456789" : "12345678";
  const int count = kind == 1 ? 4 : 8;
  std::string result;
  for (int drawn = 0; drawn < count; ++drawn) {
    // The index scales with the shrinking pool, and erasing the drawn digit prevents repeats: 0.5
    // with nine digits left gives index 4, the digit 5, and 0.5 again gives 6.
    const auto pick =
        static_cast<std::size_t>(std::floor(static_cast<double>(pool.size()) * Random(p)));
    result.push_back(pool[pick]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return result;
}

}  // namespace qm
