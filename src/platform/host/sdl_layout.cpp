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
  // A window pixel's first and last screen pixels never go back as the window pixel goes on:
  // the window pixels that take any of [sourceBegin, sourceEnd) are one run, found by halving.
  int low = 0, high = boxLength();
  while (low < high) {  // the first window pixel whose last screen pixel is at sourceBegin or on
    const int mid = low + (high - low) / 2;
    if (first(mid) + count(mid) > sourceBegin)
      high = mid;
    else
      low = mid + 1;
  }
  begin = low;
  high = boxLength();
  while (low < high) {  // the first one that starts at sourceEnd or after
    const int mid = low + (high - low) / 2;
    if (first(mid) >= sourceEnd)
      high = mid;
    else
      low = mid + 1;
  }
  end = low;
  if (end <= begin || sourceEnd <= sourceBegin) begin = end = 0;
}

std::vector<ViewRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* shown, int w,
                                   int h) {
  std::vector<ViewRect> rects;
  if (w <= 0 || h <= 0) return rects;
  int top = h, bottom = -1, left = w, right = -1;  // the box around them all
  std::vector<bool> column(static_cast<std::size_t>(w));
  for (int band = 0; band < h; band += kChangedBandRows) {
    const int end = std::min(h, band + kChangedBandRows);
    int first = -1, last = -1;  // the band's rows that changed
    std::fill(column.begin(), column.end(), false);
    for (int y = band; y < end; ++y) {
      const std::uint8_t* a = now + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      const std::uint8_t* b = shown + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      if (std::equal(a, a + w, b)) continue;
      if (first < 0) first = y;
      last = y;
      for (int x = 0; x < w; ++x)
        if (a[x] != b[x]) column[static_cast<std::size_t>(x)] = true;
    }
    if (first < 0) continue;
    top = std::min(top, first);
    bottom = last;
    for (int x = 0; x < w;) {
      if (!column[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      int runEnd = x + 1;  // one past the run's last changed column, gaps under the join taken in
      for (int next = runEnd; next < w && next < runEnd + kChangedJoinGap; ++next)
        if (column[static_cast<std::size_t>(next)]) runEnd = next + 1;
      rects.push_back({x, first, runEnd - x, last - first + 1});
      left = std::min(left, x);
      right = std::max(right, runEnd - 1);
      x = runEnd;
    }
  }
  if (rects.size() > kMostChangedRects)
    rects.assign(1, ViewRect{left, top, right - left + 1, bottom - top + 1});
  return rects;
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

namespace {

std::uint32_t Packed(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

ViewRect ViewScaler::render(const std::uint32_t* source, ViewRect changed, std::uint32_t* out,
                            int outWidth) const {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  x_.touched(changed.x, changed.x + changed.w, x0, x1);
  y_.touched(changed.y, changed.y + changed.h, y0, y1);
  const int columns = x1 - x0;
  if (columns <= 0 || y1 <= y0) return {view_.x + x0, view_.y + y0, columns, y1 - y0};
  // Two passes, with the same sums as weighing every screen pixel by wy * wx at once: each
  // screen row is first weighed along x (a channel's sum is at most 255 * 256), then the rows
  // under a window row along y, and rounded once. A weighed row is kept channel by channel, in
  // the slot of its number: as many slots as a window row reaches screen rows, which are
  // consecutive, so they never share a slot.
  const auto n = static_cast<std::size_t>(columns);
  const auto slots = static_cast<std::size_t>(std::max(1, rowsReached_));
  if (rowSums_.size() < 3 * n * slots) rowSums_.assign(3 * n * slots, 0);
  cachedRow_.assign(slots, -1);
  // The screen pixels the window columns take, to compare screen rows by.
  const int sourceX = x_.first(x0);
  const auto sourceColumns =
      static_cast<std::size_t>(x_.first(x1 - 1) + x_.count(x1 - 1) - sourceX);
  auto screenRow = [&](int sy) { return source + static_cast<long>(sy) * sourceWidth_ + sourceX; };
  auto sameRows = [&](int a, int b) {
    return a == b || std::equal(screenRow(a), screenRow(a) + sourceColumns, screenRow(b));
  };
  auto sumsOf = [&](int sy) -> const std::uint32_t* {
    const auto slot = static_cast<std::size_t>(sy) % slots;
    std::uint32_t* const r = rowSums_.data() + slot * 3 * n;
    if (cachedRow_[slot] == sy) return r;
    cachedRow_[slot] = sy;
    std::uint32_t* const g = r + n;
    std::uint32_t* const b = g + n;
    const std::uint32_t* src = source + static_cast<long>(sy) * sourceWidth_;
    for (std::size_t i = 0; i < n; ++i) {
      const int ox = x0 + static_cast<int>(i);
      const int tx = x_.first(ox), nx = x_.count(ox);
      if (nx == 1) {  // the weight is 256
        const std::uint32_t c = src[tx];
        r[i] = (c >> 8) & 0xFF00u;
        g[i] = c & 0xFF00u;
        b[i] = (c & 0xFFu) << 8;
        continue;
      }
      const std::uint16_t* wx = x_.weights(ox);
      std::uint32_t sr = 0, sg = 0, sb = 0;
      for (int k = 0; k < nx; ++k) {
        const std::uint32_t c = src[tx + k], w = wx[k];
        sr += ((c >> 16) & 0xFF) * w;
        sg += ((c >> 8) & 0xFF) * w;
        sb += (c & 0xFF) * w;
      }
      r[i] = sr;
      g[i] = sg;
      b[i] = sb;
    }
    return r;
  };
  if (mix_.size() < 3 * n) mix_.assign(3 * n, 0);
  // The last window row made from one screen row alone: that row, and where it was drawn. A
  // window row whose screen rows are all alike is made from one of them alone, which gives the
  // same sums; one whose screen row is alike to that row is a copy of it.
  const std::uint32_t* lastPlainRow = nullptr;
  int lastPlainSource = -1;
  for (int oy = y0; oy < y1; ++oy) {
    const int ty = y_.first(oy), ny = y_.count(oy);
    std::uint32_t* row = out + static_cast<long>(view_.y + oy) * outWidth + view_.x + x0;
    bool plain = true;
    for (int j = 1; j < ny && plain; ++j) plain = sameRows(ty, ty + j);
    if (plain) {
      if (lastPlainRow && sameRows(ty, lastPlainSource)) {
        std::copy(lastPlainRow, lastPlainRow + columns, row);
      } else {
        const std::uint32_t* r = sumsOf(ty);
        const std::uint32_t *g = r + n, *b = g + n;
        for (std::size_t i = 0; i < n; ++i)
          row[i] = Packed((r[i] + 128) >> 8, (g[i] + 128) >> 8, (b[i] + 128) >> 8);
      }
      lastPlainSource = ty;
      lastPlainRow = row;
      continue;
    }
    const std::uint16_t* wy = y_.weights(oy);
    std::uint32_t* const mr = mix_.data();
    std::uint32_t* const mg = mr + n;
    std::uint32_t* const mb = mg + n;
    std::fill(mr, mr + 3 * n, 32768u);  // the rounding, added once
    for (int j = 0; j < ny; ++j) {
      const std::uint32_t* r = sumsOf(ty + j);
      const std::uint32_t *g = r + n, *b = g + n;
      const std::uint32_t w = wy[j];
      for (std::size_t i = 0; i < n; ++i) {
        mr[i] += r[i] * w;
        mg[i] += g[i] * w;
        mb[i] += b[i] * w;
      }
    }
    for (std::size_t i = 0; i < n; ++i) row[i] = Packed(mr[i] >> 16, mg[i] >> 16, mb[i] >> 16);
  }
  return {view_.x + x0, view_.y + y0, columns, y1 - y0};
}

}  // namespace qm
