// The SDL host's scaling, worked out without a window: how much of the window each screen pixel
// covers, sharp and crisp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

}  // namespace
}  // namespace qm::view_scale_test
