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
  rowsReached_ = 0;
  for (int out = 0; out < y_.boxLength(); ++out)
    rowsReached_ = std::max(rowsReached_, y_.count(out));
}

ViewRect ViewScaler::render(const std::uint32_t* source, ViewRect changed, std::uint32_t* out,
                            int outWidth) const {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  x_.touched(changed.x, changed.x + changed.w, x0, x1);
  y_.touched(changed.y, changed.y + changed.h, y0, y1);
  const int columns = x1 - x0;
  if (columns <= 0 || y1 <= y0) return {view_.x + x0, view_.y + y0, columns, y1 - y0};
  // Two passes, with the same sums as weighing every screen pixel by wy * wx at once: each
  // screen row is first weighed along x (a channel's sum is at most 255 * 256), then the rows
  // under a window row along y, and rounded once. As many weighed rows are kept as a window row
  // reaches at most, each in the slot of its number: the rows a window row takes are
  // consecutive, so they never share a slot.
  const std::size_t rowLength = static_cast<std::size_t>(columns) * 3;
  const auto slots = static_cast<std::size_t>(std::max(1, rowsReached_));
  if (rowSums_.size() < rowLength * slots) rowSums_.assign(rowLength * slots, 0);
  cachedRow_.assign(slots, -1);
  rowsOfWindowRow_.resize(slots);
  auto sumsOf = [&](int sy) -> const std::uint32_t* {
    const auto slot = static_cast<std::size_t>(sy) % slots;
    auto& cached = cachedRow_;
    std::uint32_t* const start = rowSums_.data() + slot * rowLength;
    if (cached[slot] == sy) return start;
    std::uint32_t* sums = start;
    cached[slot] = sy;
    const std::uint32_t* src = source + static_cast<long>(sy) * sourceWidth_;
    for (int ox = x0; ox < x1; ++ox, sums += 3) {
      const int tx = x_.first(ox), nx = x_.count(ox);
      const std::uint16_t* wx = x_.weights(ox);
      std::uint32_t r = 0, g = 0, b = 0;
      for (int i = 0; i < nx; ++i) {
        const std::uint32_t c = src[tx + i], w = wx[i];
        r += ((c >> 16) & 0xFF) * w;
        g += ((c >> 8) & 0xFF) * w;
        b += (c & 0xFF) * w;
      }
      sums[0] = r;
      sums[1] = g;
      sums[2] = b;
    }
    return start;
  };
  const std::uint32_t* lastPlainRow = nullptr;  // the last window row inside one screen row
  int lastPlainSource = -1;
  for (int oy = y0; oy < y1; ++oy) {
    const int ty = y_.first(oy), ny = y_.count(oy);
    const std::uint16_t* wy = y_.weights(oy);
    std::uint32_t* row = out + static_cast<long>(view_.y + oy) * outWidth + view_.x + x0;
    if (ny == 1) {                  // the weight is 256: the row's sums, rounded
      if (ty == lastPlainSource) {  // the same screen row as the window row before: the same
        std::copy(lastPlainRow, lastPlainRow + columns, row);
        lastPlainRow = row;
        continue;
      }
      lastPlainSource = ty;
      lastPlainRow = row;
      const std::uint32_t* sums = sumsOf(ty);
      for (int i = 0; i < columns; ++i, sums += 3)
        row[i] = 0xFF000000u | (((sums[0] + 128) >> 8) << 16) | (((sums[1] + 128) >> 8) << 8) |
                 ((sums[2] + 128) >> 8);
      continue;
    }
    auto& rows = rowsOfWindowRow_;
    for (int j = 0; j < ny; ++j) rows[static_cast<std::size_t>(j)] = sumsOf(ty + j);
    for (int i = 0; i < columns; ++i) {
      std::uint32_t r = 0, g = 0, b = 0;
      for (int j = 0; j < ny; ++j) {
        const std::uint32_t* sums = rows[static_cast<std::size_t>(j)] + i * 3;
        const std::uint32_t w = wy[j];
        r += sums[0] * w;
        g += sums[1] * w;
        b += sums[2] * w;
      }
      row[i] = 0xFF000000u | (((r + 32768) >> 16) << 16) | (((g + 32768) >> 16) << 8) |
               ((b + 32768) >> 16);
    }
  }
  return {view_.x + x0, view_.y + y0, columns, y1 - y0};
}

}  // namespace qm
