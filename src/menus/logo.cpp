#include "menus/logo.h"

#include <array>
#include <string_view>

#include "platform/display.h"

namespace qm {
namespace {

// A letter: where its outline starts (the top-left corner of its box) and the macro that traces
// the outline from there. Each letter is 27 pixels wide and 36 high.
struct LogoLetter {
  int x;
  int y;
  std::string_view outline;
};

constexpr std::array<LogoLetter, 4> kLetters{{
    // T, top left: a bar 8 pixels high over a stem 9 wide.
    {114, 61, "C0R26D7L9D28L8U28L9U7"},
    // V, bottom left: two slanted arms meeting in a flat foot 9 wide.
    {114, 111, "C0R8M+5,+24M+5,-24R8M-9,+35L8M-9,-35"},
    // O, bottom right: a square ring; the counter is its own outline.
    {170, 112, "C0R26D35L26U35BM179,121R8D17L8U17"},
    // A, top right: a square head with its counter, a cross bar, and two legs.
    {170, 61, "C0R26D35L8U10L10D10L8U35BM178,70R10D8L10U8"},
}};

}  // namespace

std::string StartAt(int x, int y) {
  return "BM" + (" " + std::to_string(x)) + "," + (" " + std::to_string(y));
}

void DrawLogoLetters(Program& p) {
  for (const LogoLetter& letter : kLetters) {
    DrawMacro(p, StartAt(letter.x, letter.y) + std::string(letter.outline));
    FloodFill(p, letter.x + 1, letter.y + 1, 15, 0);
  }
}

}  // namespace qm
