// The SDL host's scaling, worked out without a window: how much of the window each screen pixel
// covers, sharp and crisp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/host/sdl_layout.h"

namespace qm::view_scale_test {
namespace {

// The window area each screen pixel of one axis covers, in window pixels.
std::vector<double> Coverage(const AxisScale& axis, int sourceLength) {
  std::vector<double> cover(static_cast<std::size_t>(sourceLength), 0.0);
  for (int out = 0; out < axis.boxLength(); ++out)
    for (int i = 0; i < axis.count(out); ++i)
      cover[static_cast<std::size_t>(axis.first(out) + i)] += axis.weights(out)[i] / 256.0;
  return cover;
}

const struct Sizes {
  int source, box;
} kAxes[] = {
    {720, 1280}, {400, 960}, {720, 500}, {400, 375},  {320, 1280}, {200, 960}, {640, 1280},
    {480, 960},  {640, 500}, {480, 375}, {720, 1440}, {400, 1080}, {720, 320}, {480, 240},
};

TEST(ViewScale, SharpGivesEveryScreenPixelTheSameAreaAndMixesOnlyAtItsEdges) {
  for (const auto& c : kAxes) {
    const AxisScale axis(c.source, c.box, ScaleMode::Sharp);
    ASSERT_EQ(axis.boxLength(), c.box);
    const double ratio = static_cast<double>(c.box) / c.source;
    const std::vector<double> cover = Coverage(axis, c.source);
    for (int s = 0; s < c.source; ++s)
      EXPECT_NEAR(cover[static_cast<std::size_t>(s)], ratio, 0.02)
          << c.source << " to " << c.box << ", pixel " << s;
    // Enlarging, a window pixel lies within one screen pixel or on the edge between two.
    for (int out = 0; ratio >= 1 && out < c.box; ++out)
      EXPECT_LE(axis.count(out), 2) << c.source << " to " << c.box << ", window pixel " << out;
  }
}

TEST(ViewScale, CrispTakesTheScreenPixelUnderEachWindowPixelsCentre) {
  for (const auto& c : kAxes) {
    const AxisScale axis(c.source, c.box, ScaleMode::Crisp);
    for (int out = 0; out < c.box; ++out) {
      ASSERT_EQ(axis.count(out), 1);
      const double centre = (out + 0.5) * c.source / c.box;
      EXPECT_EQ(axis.first(out), static_cast<int>(std::floor(centre)));
    }
  }
}

// One white pixel on black, scaled into a window: the light it gives the window is the area it
// covers, and it stays within the window pixels its own area reaches.
TEST(ViewScale, ScalesOnePixelIntoItsOwnAreaOfTheView) {
  const int w = 720, h = 400;
  for (int windowW : {1280, 500}) {
    const int windowH = windowW * 3 / 4;
    const ViewRect view = LetterboxRect(windowW, windowH);
    ViewScaler scaler;
    scaler.configure(w, h, view, ScaleMode::Sharp);
    std::vector<std::uint32_t> source(static_cast<std::size_t>(w * h), 0xFF000000u);
    const int px = 301, py = 177;
    source[static_cast<std::size_t>(py * w + px)] = 0xFFFFFFFFu;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(windowW * windowH), 0xFF000000u);
    const ViewRect drawn = scaler.render(source.data(), {0, 0, w, h}, out.data(), windowW);
    EXPECT_EQ(drawn, view);
    double light = 0;
    for (int y = 0; y < windowH; ++y)
      for (int x = 0; x < windowW; ++x) {
        const double v = (out[static_cast<std::size_t>(y * windowW + x)] & 0xFF) / 255.0;
        light += v;
        if (v > 0) {
          EXPECT_GT(x + 1, view.x + px * view.w / w - 1);
          EXPECT_LT(x, view.x + (px + 1) * view.w / w + 1);
        }
      }
    EXPECT_NEAR(light, static_cast<double>(view.w) * view.h / (w * h), 0.05) << windowW;
  }
}

// Every window pixel is the sum of the screen pixels it takes, each weighed by wy * wx, rounded
// once: the scaler's two passes and its short cuts (plain rows, rows repeated, runs of one
// colour) must give exactly that, for a whole frame and for a part of one, sharp and crisp.
TEST(ViewScale, RenderGivesExactlyTheWeighedSumOfItsScreenPixels) {
  const struct {
    int w, h, windowW, windowH;
  } kCases[] = {{720, 400, 1280, 960}, {320, 200, 1280, 960}, {640, 480, 1440, 1080},
                {320, 200, 500, 375},  {720, 400, 1000, 760}, {640, 480, 640, 480}};
  std::mt19937 random(7);
  for (const auto& c : kCases) {
    // A 16-colour picture of runs, blocks and repeated rows, as the game draws them.
    std::vector<std::uint32_t> source(static_cast<std::size_t>(c.w * c.h));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const bool block = (x / 9 + y / 7) % 3 == 0;
        const std::uint32_t colour = block ? (random() % 16) * 0x0F0A05u
                                           : static_cast<std::uint32_t>((x / 5) % 16) * 0x0B0D07u;
        source[static_cast<std::size_t>(y * c.w + x)] =
            0xFF000000u |
            (y % 4 == 1 && y > 0 ? source[static_cast<std::size_t>((y - 1) * c.w + x)] : colour);
      }
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Crisp}) {
      const ViewRect view = LetterboxRect(c.windowW, c.windowH);
      const AxisScale ax(c.w, view.w, mode), ay(c.h, view.h, mode);
      ViewScaler scaler;
      scaler.configure(c.w, c.h, view, mode);
      for (const ViewRect changed : {ViewRect{0, 0, c.w, c.h}, ViewRect{13, 29, 57, 3}}) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.windowW * c.windowH), 0);
        const ViewRect drawn = scaler.render(source.data(), changed, out.data(), c.windowW);
        // The window pixels drawn are those that take any screen pixel that changed.
        auto takes = [](const AxisScale& a, int o, int begin, int length) {
          return a.first(o) + a.count(o) > begin && a.first(o) < begin + length;
        };
        ViewRect reached{view.w, view.h, 0, 0};
        int right = 0, bottom = 0;
        for (int ox = 0; ox < view.w; ++ox)
          if (takes(ax, ox, changed.x, changed.w))
            reached.x = std::min(reached.x, ox), right = ox + 1;
        for (int oy = 0; oy < view.h; ++oy)
          if (takes(ay, oy, changed.y, changed.h))
            reached.y = std::min(reached.y, oy), bottom = oy + 1;
        EXPECT_EQ(drawn, (ViewRect{view.x + reached.x, view.y + reached.y, right - reached.x,
                                   bottom - reached.y}));
        int mismatches = 0;
        for (int oy = drawn.y - view.y; oy < drawn.y - view.y + drawn.h; ++oy)
          for (int ox = drawn.x - view.x; ox < drawn.x - view.x + drawn.w; ++ox) {
            std::uint32_t sum[3] = {0, 0, 0};
            for (int j = 0; j < ay.count(oy); ++j)
              for (int i = 0; i < ax.count(ox); ++i) {
                const std::uint32_t p =
                    source[static_cast<std::size_t>((ay.first(oy) + j) * c.w + ax.first(ox) + i)];
                const std::uint32_t w = ay.weights(oy)[j] * ax.weights(ox)[i];
                for (int k = 0; k < 3; ++k) sum[k] += ((p >> (16 - 8 * k)) & 0xFF) * w;
              }
            const std::uint32_t want = 0xFF000000u | ((sum[0] + 32768) >> 16 << 16) |
                                       ((sum[1] + 32768) >> 16 << 8) | ((sum[2] + 32768) >> 16);
            const std::uint32_t got =
                out[static_cast<std::size_t>((view.y + oy) * c.windowW + view.x + ox)];
            if (got != want && ++mismatches <= 3)
              ADD_FAILURE() << c.w << "x" << c.h << " in " << c.windowW << "x" << c.windowH
                            << (mode == ScaleMode::Crisp ? " crisp" : " sharp") << ", window pixel "
                            << ox << "," << oy << ": " << std::hex << got << " not " << want;
          }
        EXPECT_EQ(mismatches, 0);
      }
    }
  }
}

// A picture drawn stroke by stroke: the parts that changed cover every changed pixel, each is
// scaled alone over the window of the picture before, and the window is then the new picture's
// window, pixel for pixel. Changes all over come back as one box.
TEST(ViewScale, ChangedPartsCoverEveryChangeAndScaleToTheWholePicture) {
  const int w = 320, h = 200;
  std::mt19937 random(11);
  std::vector<std::uint8_t> before(static_cast<std::size_t>(w * h));
  for (auto& p : before) p = static_cast<std::uint8_t>(random() % 3);
  std::vector<std::uint8_t> after = before;
  for (int line = 0; line < 4; ++line)  // four diagonal strokes, one in each quarter
    for (int i = 0; i < 50; ++i)
      after[static_cast<std::size_t>((10 + (line / 2) * 100 + i) * w + 20 + (line % 2) * 150 + i)] =
          static_cast<std::uint8_t>(9 + line);
  const std::vector<ViewRect> parts = ChangedRects(after.data(), before.data(), w, h);
  ASSERT_FALSE(parts.empty());
  EXPECT_LE(parts.size(), kMostChangedRects);
  int area = 0;
  for (const ViewRect& r : parts) area += r.w * r.h;
  EXPECT_LT(area, 100 * 200 / 4) << "the strokes' parts are far smaller than the box around them";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (after[static_cast<std::size_t>(y * w + x)] == before[static_cast<std::size_t>(y * w + x)])
        continue;
      bool covered = false;
      for (const ViewRect& r : parts)
        covered = covered || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      ASSERT_TRUE(covered) << "changed pixel " << x << "," << y;
    }
  auto colours = [](const std::vector<std::uint8_t>& screen) {
    std::vector<std::uint32_t> argb(screen.size());
    for (std::size_t i = 0; i < screen.size(); ++i) argb[i] = 0xFF000000u | screen[i] * 0x111111u;
    return argb;
  };
  const int windowW = 1000, windowH = 750;
  const ViewRect view = LetterboxRect(windowW, windowH);
  ViewScaler scaler;
  scaler.configure(w, h, view, ScaleMode::Sharp);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(windowW * windowH), 0);
  std::vector<std::uint32_t> whole = window;
  scaler.render(colours(before).data(), {0, 0, w, h}, window.data(), windowW);
  const std::vector<std::uint32_t> now = colours(after);
  for (const ViewRect& r : parts) scaler.render(now.data(), r, window.data(), windowW);
  scaler.render(now.data(), {0, 0, w, h}, whole.data(), windowW);
  EXPECT_TRUE(window == whole);

  std::vector<std::uint8_t> speckled = before;
  for (int i = 0; i < 2000; ++i) speckled[random() % speckled.size()] ^= 8;
  const std::vector<ViewRect> box = ChangedRects(speckled.data(), before.data(), w, h);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_GE(box[0].w * box[0].h, w * h * 9 / 10);
}

}  // namespace
}  // namespace qm::view_scale_test
