/*
 * Loads the 16 by 16 figures, finds one by name and paints it on the screen. The rows are checked
 * once, while reading, and drawing relies on that: it turns characters into colours with no test
 * of its own. The search may give -1, which must not go on to drawing.
 */
#include "module/sprites.h"

#include "core/helpers.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"

namespace qm {
namespace {

constexpr const char* kSpriteFile = ".\\DATA\\SPRITES.DAT";
constexpr int kFile = 2;

}  // namespace

Sprites ReadSprites(Program& p) {
  Sprites sprites;
  OpenForInput(p, kSpriteFile, kFile);
  long line = 0;
  while (!AtEnd(p, kFile)) {
    Sprite s;
    s.name = ReadLine(p, kFile);
    ++line;
    for (std::string& row : s.rows) {
      row = ReadLine(p, kFile);
      ++line;
      const bool good =
          row.size() == 16 && row.find_first_not_of("0123456789abcdefABCDEF.") == std::string::npos;
      if (!good) throw PlatformError("Bad figure in DATA\\SPRITES.DAT, line " + IntToStr(line));
    }
    sprites.push_back(std::move(s));
  }
  Close(p, kFile);
  if (sprites.size() < 2) throw PlatformError("Bad figure in DATA\\SPRITES.DAT: fewer than two");
  return sprites;
}

int FigureIndex(const Sprites& sprites, std::string_view name) {
  for (std::size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i].name == name) return static_cast<int>(i);
  return kUnknownFiguresFallBack ? 1 : -1;
}

void DrawSprite(Program& p, const Sprites& sprites, int index, int x, int y) {
  // The cast turns -1 into a huge index, for which at() throws std::out_of_range.
  const Sprite& s = sprites.at(static_cast<std::size_t>(index));
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const char ch = s.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (ch == '.') continue;
      // Digits come before letters in ASCII, and | 0x20 makes a letter small: 'C' becomes 'c', 2 +
      // 10 = 12.
      const int colour = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
      p.display.screen.setPixel(x + c, y + r, static_cast<std::uint8_t>(colour));
    }
}

}  // namespace qm
