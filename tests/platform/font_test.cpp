// The glyph tables made from the console fonts: a few characters the game's screens rely on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace qm::font_test {
namespace {

// Turns a glyph into text so that a failed comparison prints a readable picture. Each byte is one
// row of eight pixels with the highest bit leftmost: 0xC0 gives "##......" and 0xFE gives
// "#######.". H is the number of rows, 16 or 8 for the two fonts used here.
template <std::size_t H>
std::vector<std::string> Picture(const std::array<std::uint8_t, H>& glyph) {
  std::vector<std::string> rows;
  for (std::uint8_t bits : glyph) {
    std::string row;
    for (int c = 0; c < 8; ++c) row += (bits & (0x80 >> c)) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Both fonts are indexed by character code, and code 16 is the triangle in code page 437. The 8x16
// shape fills rows 1 to 11 with its tip in row 6; the 8x8 one fills rows 0 to 6 with its tip in
// row 3. The blank rows are compared too, so a glyph shifted up or down fails.
TEST(Font, CursorMarkIsARightPointingTriangle) {
  const std::vector<std::string> big = {"........", "#.......", "##......", "###.....",
                                        "####....", "#####...", "#######.", "#####...",
                                        "####....", "###.....", "##......", "#.......",
                                        "........", "........", "........", "........"};
  EXPECT_EQ(Picture(Font8x16()[16]), big);
  const std::vector<std::string> small = {"#.......", "###.....", "#####...", "#######.",
                                          "#####...", "###.....", "#.......", "........"};
  EXPECT_EQ(Picture(Font8x8()[16]), small);
}

// What one character should look like in both fonts. The large glyph is given as a window of rows,
// the small one whole, so rows of the large glyph outside the window are not checked.
struct GlyphRows {
  int code;
  // firstRow plus the number of rows in big must not exceed 16, or the slice taken in the test
  // runs past the glyph.
  int firstRow;
  std::vector<std::string> big;    // 8x16 rows from firstRow
  std::vector<std::string> small;  // 8x8 rows 0-7
};

// Adds nothing of its own; TEST_P needs a class that carries the parameter type.
class FontSpanishTest : public ::testing::TestWithParam<GlyphRows> {};

TEST_P(FontSpanishTest, AccentedLettersLookRight) {
  const GlyphRows& g = GetParam();
  std::vector<std::string> big = Picture(Font8x16()[static_cast<std::size_t>(g.code)]);
  // Cuts the full picture down to the window. For code 160, firstRow 1 and six rows leave rows 1
  // to 6.
  big = std::vector<std::string>(big.begin() + g.firstRow,
                                 big.begin() + g.firstRow + static_cast<int>(g.big.size()));
  EXPECT_EQ(big, g.big) << g.code;
  EXPECT_EQ(Picture(Font8x8()[static_cast<std::size_t>(g.code)]), g.small) << g.code;
}

// Runs the test once for each GlyphRows value; the printed code tells which one failed.
INSTANTIATE_TEST_SUITE_P(FontCodes, FontSpanishTest,
                         ::testing::Values(
                             // á: the acute accent above an a
                             GlyphRows{160,
                                       1,
                                       {"...##...", "..##....", ".##.....", "........", ".####...",
                                        "....##.."},
                                       {"...##...", "..##....", ".####...", "....##..", ".#####..",
                                        "##..##..", ".###.##.", "........"}},
                             // ñ: the tilde above an n
                             GlyphRows{164,
                                       2,
                                       {".###.##.", "##.###..", "........", "##.###..", ".##..##."},
                                       {".###.##.", "##.###..", "........", "##.###..", ".##..##.",
                                        ".##..##.", ".##..##.", "........"}},
                             // ¿: a question mark upside down, its dot on top
                             GlyphRows{168,
                                       2,
                                       {"..##....", "..##....", "........", "..##....", "..##....",
                                        ".##.....", "##......"},
                                       {"...##...", "........", "...##...", "...##...", "..##....",
                                        ".##...##", "..#####.", "........"}},
                             // ¢ and » where the 8x8 font's code page differs
                             GlyphRows{155,
                                       1,
                                       {"...##...", "...##...", ".######."},
                                       {"...##...", "...##...", ".######.", "##......", "##......",
                                        ".######.", "...##...", "...##..."}},
                             GlyphRows{175,
                                       5,
                                       {"##.##...", ".##.##..", "..##.##."},
                                       {"........", "##..##..", ".##..##.", "..##..##", ".##..##.",
                                        "##..##..", "........", "........"}}));

}  // namespace
}  // namespace qm::font_test
