// Where the SDL host puts the screen and how it scales it: every screen shown at 4:3, centred
// with black bars, by "sharp" scaling (the default) or by pure nearest neighbour ("crisp").
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest 4:3 rectangle centred in an output of this size.
ViewRect LetterboxRect(int outputWidth, int outputHeight);

// The window's first size: the largest whole multiple of 640x480 that fits within 85% of the
// desktop (at least 640x480).
ViewRect DefaultWindowSize(int desktopWidth, int desktopHeight);

// Sharp: the screen is enlarged by the largest whole multiple that fits, pixel by pixel, and
// the last step to the 4:3 box is linear with a footprint of one window pixel. Every screen
// pixel then covers the same area of the window (box / screen, exactly), and only the window
// pixels on a boundary between two screen pixels mix their colours, so edges stay crisp at any
// size. Crisp: pure nearest neighbour, every window pixel takes the screen pixel at its centre.
enum class ScaleMode { Sharp, Crisp };

// One axis of the scaling: for every window pixel, the screen pixels it takes and their weights
// (in 1/256, summing to 256).
class AxisScale {
 public:
  AxisScale() = default;
  AxisScale(int sourceLength, int boxLength, ScaleMode mode);

  int boxLength() const { return static_cast<int>(first_.size()); }
  int first(int out) const { return first_[static_cast<std::size_t>(out)]; }
  int count(int out) const {
    return offset_[static_cast<std::size_t>(out) + 1] - offset_[static_cast<std::size_t>(out)];
  }
  const std::uint16_t* weights(int out) const {
    return weights_.data() + offset_[static_cast<std::size_t>(out)];
  }
  // The window pixels [begin, end) that take any of the screen pixels [sourceBegin, sourceEnd).
  void touched(int sourceBegin, int sourceEnd, int& begin, int& end) const;

 private:
  std::vector<int> first_, offset_;
  std::vector<std::uint16_t> weights_;
};

// The parts of a screen (one colour index a pixel, w x h) that differ from the screen as shown:
// bands of kChangedBandRows rows, each cut into runs of changed columns, runs fewer than
// kChangedJoinGap columns apart joined, each as tall as the rows of its band that changed. A
// picture drawn stroke by stroke changes a few short runs between presents, which are scaled
// and shown alone instead of the box around all of them. More than kMostChangedRects parts
// come back as the one box around them all.
inline constexpr int kChangedBandRows = 8;
inline constexpr int kChangedJoinGap = 16;
inline constexpr std::size_t kMostChangedRects = 32;
std::vector<ViewRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* shown, int w,
                                   int h);

// Scales a screen of 0xAARRGGBB pixels into the view rectangle of a window-sized buffer.
class ViewScaler {
 public:
  // Rebuilds the tables when the screen's size, the view or the mode changed.
  void configure(int sourceWidth, int sourceHeight, ViewRect view, ScaleMode mode);
  // Recomputes the window pixels that the screen rectangle `changed` reaches and returns them
  // (in window coordinates). `out` holds outWidth pixels a row.
  ViewRect render(const std::uint32_t* source, ViewRect changed, std::uint32_t* out,
                  int outWidth) const;
  ViewRect view() const { return view_; }

 private:
  int sourceWidth_ = 0, sourceHeight_ = 0;
  ViewRect view_;
  ScaleMode mode_ = ScaleMode::Sharp;
  AxisScale x_, y_;
  int rowsReached_ = 0;  // the most screen rows one window row takes
  // render's scratch: screen rows weighed along x (red, green and blue apart), the row each slot
  // holds, and a window row's sums along y.
  mutable std::vector<std::uint32_t> rowSums_;
  mutable std::vector<int> cachedRow_;
  mutable std::vector<std::uint32_t> mix_;
};

}  // namespace qm
