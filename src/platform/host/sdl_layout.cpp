#include "platform/host/sdl_layout.h"

#include <algorithm>

namespace qm {

ViewRect LetterboxRect(int outputWidth, int outputHeight) {
  ViewRect r;
  if (outputWidth <= 0 || outputHeight <= 0) return r;
  if (static_cast<long>(outputWidth) * 3 > static_cast<long>(outputHeight) * 4) {
    r.h = outputHeight;  // wider than 4:3: bars left and right
    r.w = static_cast<int>(static_cast<long>(outputHeight) * 4 / 3);
  } else {
    r.w = outputWidth;  // taller: bars above and below
    r.h = static_cast<int>(static_cast<long>(outputWidth) * 3 / 4);
  }
  r.x = (outputWidth - r.w) / 2;
  r.y = (outputHeight - r.h) / 2;
  return r;
}

ViewRect DefaultWindowSize(int desktopWidth, int desktopHeight) {
  const int k =
      std::max(1, std::min(desktopWidth * 90 / 100 / 640, desktopHeight * 90 / 100 / 480));
  return {0, 0, 640 * k, 480 * k};
}

AxisScale::AxisScale(int sourceLength, int boxLength, ScaleMode mode) {
  offset_.push_back(0);
  if (sourceLength <= 0 || boxLength <= 0) return;
  const long s = sourceLength, b = boxLength;
  for (long out = 0; out < b; ++out) {
    if (mode == ScaleMode::Crisp) {
      // The screen pixel under the window pixel's centre.
      first_.push_back(static_cast<int>((2 * out + 1) * s / (2 * b)));
      weights_.push_back(256);
      offset_.push_back(static_cast<int>(weights_.size()));
      continue;
    }
    // Measured in units where a screen pixel is b long and a window pixel s long, the window
    // pixel spans [out * s, (out + 1) * s); each screen pixel weighs by its overlap. Whole
    // multiples first and a linear last step give the same weights: the enlarged pixels are
    // uniform blocks.
    const long begin = out * s, end = begin + s;
    const long firstSource = begin / b, lastSource = (end - 1) / b;
    first_.push_back(static_cast<int>(firstSource));
    const std::size_t at = weights_.size();
    int sum = 0;
    std::size_t heaviest = at;
    for (long src = firstSource; src <= lastSource; ++src) {
      const long overlap = std::min(end, (src + 1) * b) - std::max(begin, src * b);
      const auto w = static_cast<std::uint16_t>((overlap * 256 + s / 2) / s);
      weights_.push_back(w);
      sum += w;
      if (w > weights_[heaviest]) heaviest = weights_.size() - 1;
    }
    weights_[heaviest] = static_cast<std::uint16_t>(weights_[heaviest] + 256 - sum);
    offset_.push_back(static_cast<int>(weights_.size()));
  }
}

void AxisScale::touched(int sourceBegin, int sourceEnd, int& begin, int& end) const {
  begin = boxLength();
  end = 0;
  for (int out = 0; out < boxLength(); ++out) {
    const int a = first(out), z = a + count(out);
    if (z > sourceBegin && a < sourceEnd) {
      begin = std::min(begin, out);
      end = out + 1;
    }
  }
  if (end < begin) begin = end = 0;
}

void ViewScaler::configure(int sourceWidth, int sourceHeight, ViewRect view, ScaleMode mode) {
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && view == view_ &&
      mode == mode_ && x_.boxLength() == view.w)
    return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  view_ = view;
  mode_ = mode;
  x_ = AxisScale(sourceWidth, view.w, mode);
  y_ = AxisScale(sourceHeight, view.h, mode);
}

ViewRect ViewScaler::render(const std::uint32_t* source, ViewRect changed, std::uint32_t* out,
                            int outWidth) const {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  x_.touched(changed.x, changed.x + changed.w, x0, x1);
  y_.touched(changed.y, changed.y + changed.h, y0, y1);
  for (int oy = y0; oy < y1; ++oy) {
    const int ty = y_.first(oy), ny = y_.count(oy);
    const std::uint16_t* wy = y_.weights(oy);
    std::uint32_t* row = out + static_cast<long>(view_.y + oy) * outWidth + view_.x;
    for (int ox = x0; ox < x1; ++ox) {
      const int tx = x_.first(ox), nx = x_.count(ox);
      const std::uint16_t* wx = x_.weights(ox);
      if (ny == 1 && nx == 1) {  // inside one screen pixel: its colour, untouched
        row[ox] = source[static_cast<long>(ty) * sourceWidth_ + tx];
        continue;
      }
      std::uint32_t r = 0, g = 0, b = 0;
      for (int j = 0; j < ny; ++j) {
        const std::uint32_t* src = source + static_cast<long>(ty + j) * sourceWidth_ + tx;
        for (int i = 0; i < nx; ++i) {
          const std::uint32_t w = static_cast<std::uint32_t>(wy[j]) * wx[i];
          r += ((src[i] >> 16) & 0xFF) * w;
          g += ((src[i] >> 8) & 0xFF) * w;
          b += (src[i] & 0xFF) * w;
        }
      }
      row[ox] = 0xFF000000u | (((r + 32768) >> 16) << 16) | (((g + 32768) >> 16) << 8) |
                ((b + 32768) >> 16);
    }
  }
  return {view_.x + x0, view_.y + y0, x1 - x0, y1 - y0};
}

}  // namespace qm
