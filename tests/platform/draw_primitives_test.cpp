// Points, lines, boxes, flood fill and stored pixel blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

namespace qm {
namespace {

std::vector<std::string> Area(const Screen& s, int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += "0123456789abcdef"[s.pixel(x, y)];
    rows.push_back(row);
  }
  return rows;
}

class Draw : public ::testing::Test {
 protected:
  void SetUp() override { SetGraphicsMode(m); }
  HeadlessHost host{{"", {}, {}}};
  Machine m{host, ".", 1u};
  const Screen& screen() const { return m.display.screen; }
};

TEST_F(Draw, LinesPlotBothEndsAndBoxesTheirEdges) {
  DrawLine(m, 0, 0, 5, 2, 2);
  EXPECT_EQ(Area(screen(), 0, 0, 6, 3), (std::vector<std::string>{"220000", "002200", "000022"}));
  DrawBox(m, 6, 0, 9, 2, 3);
  EXPECT_EQ(Area(screen(), 6, 0, 4, 3), (std::vector<std::string>{"3333", "3003", "3333"}));
  FillBox(m, 13, 2, 11, 0, 4);  // corners in any order, edges included
  EXPECT_EQ(Area(screen(), 10, 0, 5, 4),
            (std::vector<std::string>{"04440", "04440", "04440", "00000"}));
  PutPixel(m, 0, 5, 9);
  EXPECT_EQ(screen().pixel(0, 5), 9);
}

TEST_F(Draw, PrimitivesSetThePenForMacros) {
  DrawLine(m, 0, 0, 3, 0, 6);
  DrawMacro(m, "D2");
  EXPECT_EQ(Area(screen(), 0, 0, 4, 3), (std::vector<std::string>{"6666", "0006", "0006"}));
}

TEST_F(Draw, DrawingOffTheScreenIsClipped) {
  DrawLine(m, -10, 5, 400, 5, 7);
  FillBox(m, -5, -5, 1, 1, 8);
  PutPixel(m, 320, 0, 9);
  EXPECT_EQ(screen().pixel(0, 5), 7);
  EXPECT_EQ(screen().pixel(319, 5), 7);
  EXPECT_EQ(Area(screen(), 0, 0, 3, 3), (std::vector<std::string>{"880", "880", "000"}));
  EXPECT_EQ(screen().pixel(0, 1), 8);
}

TEST_F(Draw, FloodFillStopsAtTheBorderAndPaintsOverOtherColours) {
  DrawBox(m, 0, 0, 6, 6, 1);
  DrawLine(m, 1, 3, 5, 3, 3);  // a line already of the paint colour across the inside
  PutPixel(m, 2, 5, 9);
  FloodFill(m, 3, 1, 3, 1);
  EXPECT_EQ(Area(screen(), 0, 0, 8, 7),
            (std::vector<std::string>{"11111110", "13333310", "13333310", "13333310", "13333310",
                                      "13333310", "11111110"}));
}

TEST_F(Draw, FloodFillDoesNothingFromABorderPixelOrOffTheScreen) {
  DrawBox(m, 0, 0, 6, 6, 1);
  FloodFill(m, 0, 0, 4, 1);
  FloodFill(m, -1, 3, 4, 1);
  FloodFill(m, 3, 200, 4, 1);
  for (std::uint8_t p : screen().pixels()) ASSERT_NE(p, 4);
}

TEST_F(Draw, FloodFillOfTheWholeHighScreen) {
  SetHiResMode(m);
  FloodFill(m, 320, 240, 4, 15);
  for (std::uint8_t p : screen().pixels()) ASSERT_EQ(p, 4);
}

// Against a plain breadth-first fill on a screen of random walls.
TEST_F(Draw, FloodFillMatchesAPlainFillOnRandomWalls) {
  std::mt19937 random(7);
  std::vector<std::uint8_t>& px = m.display.screen.mutablePixels();
  for (auto& p : px) p = random() % 100 < 38 ? 1 : static_cast<std::uint8_t>(random() % 3 * 5);
  const std::size_t seedAt = 100 * 320 + 160;
  px[seedAt] = 0;
  std::vector<std::uint8_t> expected = px;
  std::deque<std::pair<int, int>> queue{{160, 100}};
  std::vector<bool> seen(expected.size());
  seen[seedAt] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    expected[static_cast<std::size_t>(y * 320 + x)] = 2;
    const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || ny < 0 || nx >= 320 || ny >= 200) continue;
      const auto i = static_cast<std::size_t>(ny * 320 + nx);
      if (seen[i] || expected[i] == 1) continue;
      seen[i] = true;
      queue.emplace_back(nx, ny);
    }
  }
  FloodFill(m, 160, 100, 2, 1);
  EXPECT_EQ(screen().pixels(), expected);
}

// A 16x16 block made by hand: word 2 + 4r + p is row r, plane p (bits 8, 4, 2, 1), low byte
// pixels 0-7, high byte 8-15, leftmost pixel in the top bit.
std::vector<std::int16_t> HandBlock() {
  std::vector<std::int16_t> b(66, 0);
  b[0] = 16;
  b[1] = 16;
  b[2 + 0] = 0x0080;                              // row 0, bit 8: pixel 0
  b[2 + 2] = static_cast<std::int16_t>(0x8000);   // row 0, bit 2: pixel 8
  b[2 + 3] = 0x0181;                              // row 0, bit 1: pixels 0, 7 and 15
  for (int p = 0; p < 4; ++p) b[2 + 4 + p] = -1;  // row 1: all four planes, colour 15
  b[2 + 60 + 1] = 0x00FF;                         // row 15, bit 4: pixels 0-7
  return b;
}

TEST_F(Draw, PutBlockReplacesThePixels) {
  FillBox(m, 0, 0, 40, 40, 6);
  PutBlock(m, 16, 8, HandBlock());
  std::vector<std::string> rows = Area(screen(), 15, 7, 18, 18);
  EXPECT_EQ(rows[0], std::string(18, '6'));
  EXPECT_EQ(rows[1], "690000001200000016");
  EXPECT_EQ(rows[2], "6ffffffffffffffff6");
  EXPECT_EQ(rows[3], "600000000000000006");
  EXPECT_EQ(rows[16], "644444444000000006");
  EXPECT_EQ(rows[17], std::string(18, '6'));
}

TEST_F(Draw, PutBlockOnTheEdgesFits) {
  SetHiResMode(m);
  EXPECT_NO_THROW(PutBlock(m, 624, 464, HandBlock()));
  EXPECT_EQ(screen().pixel(624 + 8, 464), 2);
}

TEST_F(Draw, BlocksThatDoNotFitOrAreShortAreErrors) {
  SetHiResMode(m);
  EXPECT_THROW(PutBlock(m, 625, 0, HandBlock()), PlatformError);
  EXPECT_THROW(PutBlock(m, 0, 465, HandBlock()), PlatformError);
  EXPECT_THROW(PutBlock(m, -1, 0, HandBlock()), PlatformError);
  std::vector<std::int16_t> shortBlock = HandBlock();
  shortBlock.pop_back();
  EXPECT_THROW(PutBlock(m, 0, 0, shortBlock), PlatformError);
  EXPECT_THROW(PutBlock(m, 0, 0, {16}), PlatformError);
  EXPECT_THROW(PutBlock(m, 0, 0, {0, 16}), PlatformError);
}

}  // namespace
}  // namespace qm
