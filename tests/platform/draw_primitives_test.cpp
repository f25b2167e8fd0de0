// Points, lines, boxes, flood fill and stored pixel blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

namespace qm::draw_primitives_test {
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

// Lines as the era drew them, worked by hand: the error term starts at half the longer
// distance (rounded down), loses the shorter distance at each pixel and steps the other axis
// when it falls below zero. Each line is drawn both ways, since the direction matters.
struct LineCase {
  int x1, y1, x2, y2;
  std::vector<std::string> rows;  // the 5x5 area at the origin, 1 where the line is
};

class LineShapes : public Draw, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineShapes, PlotThePixelsOfTheEra) {
  const LineCase& c = GetParam();
  DrawLine(m, c.x1, c.y1, c.x2, c.y2, 1);
  EXPECT_EQ(Area(screen(), 0, 0, 5, 5), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    EightOctants, LineShapes,
    ::testing::Values(
        // shallow, right and down; back again left and up
        LineCase{0, 0, 4, 1, {"11100", "00011", "00000", "00000", "00000"}},
        LineCase{4, 1, 0, 0, {"11000", "00111", "00000", "00000", "00000"}},
        // steep, down and right; back up and left
        LineCase{0, 0, 1, 4, {"10000", "10000", "10000", "01000", "01000"}},
        LineCase{1, 4, 0, 0, {"10000", "10000", "01000", "01000", "01000"}},
        // shallow, left and down; back right and up
        LineCase{4, 0, 0, 1, {"00111", "11000", "00000", "00000", "00000"}},
        LineCase{0, 1, 4, 0, {"00011", "11100", "00000", "00000", "00000"}},
        // steep, down and left; back up and right
        LineCase{1, 0, 0, 4, {"01000", "01000", "01000", "10000", "10000"}},
        LineCase{0, 4, 1, 0, {"01000", "01000", "10000", "10000", "10000"}},
        // next to the diagonal: shallow, steep, and the diagonal itself (x is the longer axis)
        LineCase{0, 0, 4, 3, {"10000", "01100", "00010", "00001", "00000"}},
        LineCase{4, 3, 0, 0, {"10000", "01000", "00110", "00001", "00000"}},
        LineCase{0, 0, 3, 4, {"10000", "01000", "01000", "00100", "00010"}},
        LineCase{3, 4, 0, 0, {"10000", "01000", "00100", "00100", "00010"}},
        LineCase{0, 0, 4, 4, {"10000", "01000", "00100", "00010", "00001"}},
        // a point
        LineCase{2, 2, 2, 2, {"00000", "00000", "00100", "00000", "00000"}}));

// Three pixels on the first row, four on each row between, two on the last: the error term's
// start at half the longer distance puts the first step after pixel 3, not after pixel 2.
TEST_F(Draw, ALongShallowLineStepsWhereTheEraStepped) {
  DrawLine(m, 20, 100, 60, 110, 1);
  std::vector<std::pair<int, int>> runs;  // first and last x on each row 100-110
  for (int y = 100; y <= 110; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
      if (screen().pixel(x, y) == 1) {
        if (first < 0) first = x;
        last = x;
      }
    runs.emplace_back(first, last);
  }
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{20, 22},
                                                    {23, 26},
                                                    {27, 30},
                                                    {31, 34},
                                                    {35, 38},
                                                    {39, 42},
                                                    {43, 46},
                                                    {47, 50},
                                                    {51, 54},
                                                    {55, 58},
                                                    {59, 60}}));
}

// A line clipped at the screen's edges puts exactly the pixels on the screen that the whole line
// would have put there, however far off the screen it starts.
TEST_F(Draw, ClippedLinesKeepThePixelsOfTheWholeLine) {
  Machine wide{host, ".", 1u};
  SetGraphicsMode(wide);
  struct Far {
    int x1, y1, x2, y2;
  };
  for (Far f : {Far{-1000, -37, 1400, 260}, Far{350, -500, -20, 700}, Far{-3, 5, 2000000000, 6},
                Far{319, 199, -700, -1}, Far{-50, 100, -10, 300}}) {
    FillBox(m, 0, 0, 319, 199, 0);
    DrawLine(m, f.x1, f.y1, f.x2, f.y2, 1);
    // The same line's on-screen pixels, walked one by one from its first end.
    FillBox(wide, 0, 0, 319, 199, 0);
    const long long dx = std::llabs(static_cast<long long>(f.x2) - f.x1);
    const long long dy = std::llabs(static_cast<long long>(f.y2) - f.y1);
    const int sx = f.x2 >= f.x1 ? 1 : -1, sy = f.y2 >= f.y1 ? 1 : -1;
    const long long longer = std::max(dx, dy), shorter = std::min(dx, dy);
    long long error = longer / 2, x = f.x1, y = f.y1;
    for (long long k = 0; k <= longer && k <= 4000; ++k) {
      if (x >= 0 && x < 320 && y >= 0 && y < 200)
        wide.display.screen.setPixel(static_cast<int>(x), static_cast<int>(y), 1);
      error -= shorter;
      const bool step = error < 0;
      if (step) error += longer;
      if (dx >= dy) {
        x += sx;
        if (step) y += sy;
      } else {
        y += sy;
        if (step) x += sx;
      }
    }
    EXPECT_EQ(screen().pixels(), wide.display.screen.pixels())
        << f.x1 << "," << f.y1 << " to " << f.x2 << "," << f.y2;
  }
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

// What a plain breadth-first fill from (x, y) makes of the pixels.
std::vector<std::uint8_t> PlainFill(std::vector<std::uint8_t> px, int w, int h, int x, int y,
                                    std::uint8_t paint, std::uint8_t border) {
  std::deque<std::pair<int, int>> queue{{x, y}};
  std::vector<bool> seen(px.size());
  seen[static_cast<std::size_t>(y * w + x)] = true;
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    px[static_cast<std::size_t>(cy * w + cx)] = paint;
    const std::pair<int, int> next[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const auto i = static_cast<std::size_t>(ny * w + nx);
      if (seen[i] || px[i] == border) continue;
      seen[i] = true;
      queue.emplace_back(nx, ny);
    }
  }
  return px;
}

// Against a plain breadth-first fill: on random walls of single pixels, and on the high screen
// with random boxes and long runs of walls and of other colours (the fill skips runs of pixels
// eight at a time).
TEST_F(Draw, FloodFillMatchesAPlainFillOnRandomWalls) {
  std::mt19937 random(7);
  std::vector<std::uint8_t>& px = m.display.screen.mutablePixels(0, 0, 639, 479);
  for (auto& p : px) p = random() % 100 < 38 ? 1 : static_cast<std::uint8_t>(random() % 3 * 5);
  px[100 * 320 + 160] = 0;
  const std::vector<std::uint8_t> expected = PlainFill(px, 320, 200, 160, 100, 2, 1);
  FloodFill(m, 160, 100, 2, 1);
  EXPECT_EQ(screen().pixels(), expected);

  SetHiResMode(m);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<std::uint8_t>& hi = m.display.screen.mutablePixels(0, 0, 639, 479);
    std::fill(hi.begin(), hi.end(), static_cast<std::uint8_t>(trial % 3));
    for (int box = 0; box < 60; ++box) {
      const int x = static_cast<int>(random() % 640), y = static_cast<int>(random() % 480);
      const int bw = 1 + static_cast<int>(random() % 90), bh = 1 + static_cast<int>(random() % 40);
      const auto colour = static_cast<std::uint8_t>(random() % 4 == 0 ? 9 : 1);
      for (int r = y; r < std::min(480, y + bh); ++r)
        for (int c = x; c < std::min(640, x + bw); ++c)
          hi[static_cast<std::size_t>(r * 640 + c)] = colour;
    }
    hi[240 * 640 + 320] = 0;
    const std::vector<std::uint8_t> wanted = PlainFill(hi, 640, 480, 320, 240, 9, 1);
    FloodFill(m, 320, 240, 9, 1);
    ASSERT_EQ(screen().pixels(), wanted);
  }
}

// A 16x16 block made by hand: word 2 + 4r + p is row r, plane p (bits 8, 4, 2, 1), low byte
// pixels 0-7, high byte 8-15, leftmost pixel in the top bit.
std::vector<std::int16_t> HandBlock() {
  std::vector<std::int16_t> b(66, 0);
  b[0] = 16;
  b[1] = 16;
  b[2 + 0] = 0x0080;                                      // row 0, bit 8: pixel 0
  b[2 + 2] = static_cast<std::int16_t>(0x8000);           // row 0, bit 2: pixel 8
  b[2 + 3] = 0x0181;                                      // row 0, bit 1: pixels 0, 7 and 15
  for (std::size_t p = 0; p < 4; ++p) b[2 + 4 + p] = -1;  // row 1: all four planes, colour 15
  b[2 + 60 + 1] = 0x00FF;                                 // row 15, bit 4: pixels 0-7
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
}  // namespace qm::draw_primitives_test
