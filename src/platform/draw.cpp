// The drawing primitives: points, lines, boxes, flood fill and stored pixel blocks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/draw_internal.h"
#include "platform/machine.h"

namespace qm {

std::uint8_t ColourArgument(int colour, const char* operation) {
  if (colour < 0 || colour > 15)
    throw PlatformError(std::string("Illegal function call: ") + operation + " colour " +
                        std::to_string(colour));
  return static_cast<std::uint8_t>(colour);
}

// The era's line: every pixel along the longer axis (x when the distances are equal) is
// plotted, from the first end point to the second. The error term starts at half the longer
// distance, rounded down, loses the shorter distance after each pixel, and when it falls below
// zero the other coordinate steps once and the error gains the longer distance. Pixel k of the
// line therefore stands ceil((k * shorter - half) / longer) steps along the shorter axis, which
// lets the line be clipped to the screen before anything is plotted: the cost is bounded by the
// screen, not by the line's length, and the pixels on the screen are those of the whole line.
void PlotLine(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x2) - x1);
  const std::int64_t dy = std::abs(static_cast<std::int64_t>(y2) - y1);
  const bool xMajor = dx >= dy;
  const std::int64_t longer = xMajor ? dx : dy;
  const std::int64_t shorter = xMajor ? dy : dx;
  const std::int64_t half = longer / 2;
  const std::int64_t majorStart = xMajor ? x1 : y1;
  const std::int64_t minorStart = xMajor ? y1 : x1;
  const int majorStep = (xMajor ? x2 >= x1 : y2 >= y1) ? 1 : -1;
  const int minorStep = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
  const std::int64_t majorLimit = xMajor ? screen.width() : screen.height();
  const std::int64_t minorLimit = xMajor ? screen.height() : screen.width();
  // Steps taken along the shorter axis before pixel k: ceil((k * shorter - half) / longer).
  auto minorSteps = [&](std::int64_t k) -> std::int64_t {
    if (longer == 0) return 0;
    const std::int64_t n = k * shorter - half;
    return n <= 0 ? 0 : (n + longer - 1) / longer;
  };
  // The pixels k in [first, last] whose coordinate along the longer axis is on the screen.
  std::int64_t first = 0;
  std::int64_t last = longer;
  if (majorStep > 0) {
    first = std::max(first, -majorStart);
    last = std::min(last, majorLimit - 1 - majorStart);
  } else {
    first = std::max(first, majorStart - (majorLimit - 1));
    last = std::min(last, majorStart);
  }
  if (first > last) return;
  // Narrow them to the pixels whose other coordinate is on the screen too; it moves one way
  // only, so the first pixel inside and the last are found by bisection.
  auto minorAt = [&](std::int64_t k) { return minorStart + minorStep * minorSteps(k); };
  auto inside = [&](std::int64_t k) {
    const std::int64_t c = minorAt(k);
    return c >= 0 && c < minorLimit;
  };
  auto before = [&](std::int64_t k) {  // not yet inside, coming from the start's side
    const std::int64_t c = minorAt(k);
    return minorStep > 0 ? c < 0 : c >= minorLimit;
  };
  if (!inside(first)) {
    if (!before(first)) return;
    std::int64_t lo = first, hi = last + 1;  // first pixel that is no longer before
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (before(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    first = lo;
    if (first > last || !inside(first)) return;
  }
  if (!inside(last)) {
    std::int64_t lo = first, hi = last;  // last pixel that is inside
    while (lo < hi) {
      const std::int64_t mid = hi - (hi - lo) / 2;
      if (inside(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    last = lo;
  }
  std::int64_t minor = minorSteps(first);
  std::int64_t error = half - first * shorter + minor * longer;
  for (std::int64_t k = first; k <= last; ++k) {
    const auto major = static_cast<int>(majorStart + majorStep * k);
    const auto other = static_cast<int>(minorStart + minorStep * minor);
    if (xMajor)
      screen.setPixel(major, other, colour);
    else
      screen.setPixel(other, major, colour);
    error -= shorter;
    if (error < 0) {
      ++minor;
      error += longer;
    }
  }
}

namespace {

constexpr std::uint8_t kTaken = 0xFF;  // a pixel the fill has taken: no colour (colours are 0-15)

// The searches of the fill along a row, on whole runs of bytes at a time: a pixel is blocked
// when it is of the border colour or taken.

// The first blocked pixel in [from, to), or to.
int NextBlocked(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  if (from >= to) return to;
  if (row[from] == border || row[from] == kTaken) return from;  // narrow spans end at once
  const auto* b = static_cast<const std::uint8_t*>(
      std::memchr(row + from, border, static_cast<std::size_t>(to - from)));
  const int end = b ? static_cast<int>(b - row) : to;
  if (from >= end) return end;
  const auto* t = static_cast<const std::uint8_t*>(
      std::memchr(row + from, kTaken, static_cast<std::size_t>(end - from)));
  return t ? static_cast<int>(t - row) : end;
}

// The last blocked pixel in [0, to), or -1.
int LastBlockedBefore(const std::uint8_t* row, int to, std::uint8_t border) {
  if (to <= 0) return -1;
  if (row[to - 1] == border || row[to - 1] == kTaken) return to - 1;
  const auto* b =
      static_cast<const std::uint8_t*>(::memrchr(row, border, static_cast<std::size_t>(to)));
  const int start = b ? static_cast<int>(b - row) + 1 : 0;
  if (start >= to) return start - 1;
  const auto* t = static_cast<const std::uint8_t*>(
      ::memrchr(row + start, kTaken, static_cast<std::size_t>(to - start)));
  return t ? static_cast<int>(t - row) : start - 1;
}

// The first pixel in [from, to) that is not blocked, or to. Eight pixels at a time while they
// are all taken or all of the border colour.
int NextOpen(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  const std::uint64_t taken = ~std::uint64_t{0};
  const std::uint64_t borders = 0x0101010101010101ull * border;
  int i = from;
  while (i + 8 <= to) {
    std::uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    if (word != taken && word != borders) break;
    i += 8;
  }
  for (; i < to; ++i)
    if (row[i] != border && row[i] != kTaken) return i;
  return to;
}

}  // namespace

// Scan-line fill: each span of fillable pixels is taken whole, and the first pixel of every run
// of fillable pixels above and below it goes on an explicit stack. A taken pixel holds a value
// no colour has, so each pixel is taken once whatever colour it had; the taken spans get the
// paint colour at the end. The work is bounded by the screen.
std::size_t FillRegion(Screen& screen, int x, int y, std::uint8_t paint, std::uint8_t border) {
  const int w = screen.width();
  const int h = screen.height();
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  // The pixels are marked in place while the region is searched; the cells whose text the paint
  // covers forget it as each span is painted, below.
  std::uint8_t* px = screen.mutablePixels(x, y, x, y).data();
  if (px[y * w + x] == border) return 0;
  struct Span {
    int y, left, right;
  };
  std::vector<Span> spans;
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    const auto [sx, sy] = stack.back();
    stack.pop_back();
    std::uint8_t* row = px + static_cast<std::ptrdiff_t>(sy) * w;
    if (row[sx] == border || row[sx] == kTaken) continue;
    const int left = LastBlockedBefore(row, sx, border) + 1;
    const int right = NextBlocked(row, sx + 1, w, border) - 1;
    std::fill(row + left, row + right + 1, kTaken);
    spans.push_back({sy, left, right});
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::uint8_t* next = px + static_cast<std::ptrdiff_t>(ny) * w;
      for (int cx = NextOpen(next, left, right + 1, border); cx <= right;
           cx = NextOpen(next, cx, right + 1, border)) {
        stack.emplace_back(cx, ny);
        cx = NextBlocked(next, cx + 1, right + 1, border);
      }
    }
  }
  std::size_t work = spans.size() * kFillWorkPerSpan;
  for (const Span& span : spans) {
    std::uint8_t* row = screen.mutablePixels(span.left, span.y, span.right, span.y).data() +
                        static_cast<std::ptrdiff_t>(span.y) * w;
    std::fill(row + span.left, row + span.right + 1, paint);
    work += static_cast<std::size_t>(span.right - span.left + 1);
  }
  return work;
}

void PutPixel(Machine& m, int x, int y, int colour) {
  Display& d = m.display;
  d.penColour = ColourArgument(colour, "PutPixel");
  d.screen.setPixel(x, y, d.penColour);
  d.penX = x;
  d.penY = y;
}

void DrawLine(Machine& m, int x1, int y1, int x2, int y2, int colour) {
  Display& d = m.display;
  d.penColour = ColourArgument(colour, "DrawLine");
  PlotLine(d.screen, x1, y1, x2, y2, d.penColour);
  d.penX = x2;
  d.penY = y2;
}

void DrawBox(Machine& m, int x1, int y1, int x2, int y2, int colour) {
  Display& d = m.display;
  d.penColour = ColourArgument(colour, "DrawBox");
  PlotLine(d.screen, x1, y1, x2, y1, d.penColour);
  PlotLine(d.screen, x2, y1, x2, y2, d.penColour);
  PlotLine(d.screen, x2, y2, x1, y2, d.penColour);
  PlotLine(d.screen, x1, y2, x1, y1, d.penColour);
  d.penX = x2;
  d.penY = y2;
}

void FillBox(Machine& m, int x1, int y1, int x2, int y2, int colour) {
  Display& d = m.display;
  d.penColour = ColourArgument(colour, "FillBox");
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), d.screen.width() - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), d.screen.height() - 1);
  if (left <= right && top <= bottom) {
    std::vector<std::uint8_t>& px = d.screen.mutablePixels(left, top, right, bottom);
    for (int y = top; y <= bottom; ++y) {
      auto row = px.begin() + static_cast<std::ptrdiff_t>(y * d.screen.width());
      std::fill(row + left, row + right + 1, d.penColour);
    }
  }
  d.penX = x2;
  d.penY = y2;
}

void FloodFill(Machine& m, int x, int y, int paint, int border) {
  Display& d = m.display;
  const std::uint8_t p = ColourArgument(paint, "FloodFill");
  const std::uint8_t b = ColourArgument(border, "FloodFill border");
  FillRegion(d.screen, x, y, p, b);
  d.penColour = p;
  d.penX = x;
  d.penY = y;
}

// Word 0 is the width and word 1 the height in pixels; then come the rows, top to bottom, each
// four bit planes (colour bits 8, 4, 2, 1) of ceil(width / 8) bytes, the words low byte first
// and the leftmost pixel in a byte's top bit.
void PutBlock(Machine& m, int x, int y, const std::vector<std::int16_t>& block) {
  Screen& screen = m.display.screen;
  if (block.size() < 2) throw PlatformError("Illegal function call: a pixel block without size");
  const int width = block[0];
  const int height = block[1];
  const std::size_t planeBytes = static_cast<std::size_t>((width + 7) / 8);
  if (width <= 0 || height <= 0)
    throw PlatformError("Illegal function call: a pixel block of size " + std::to_string(width) +
                        "x" + std::to_string(height));
  const std::size_t dataBytes = static_cast<std::size_t>(height) * 4 * planeBytes;
  if ((block.size() - 2) * 2 < dataBytes)
    throw PlatformError("Illegal function call: a pixel block of " + std::to_string(width) + "x" +
                        std::to_string(height) + " holds too few words");
  if (x < 0 || y < 0 || x + width > screen.width() || y + height > screen.height())
    throw PlatformError("Illegal function call: a pixel block of " + std::to_string(width) + "x" +
                        std::to_string(height) + " at (" + std::to_string(x) + ", " +
                        std::to_string(y) + ") does not fit on the screen");
  auto byteAt = [&block](std::size_t i) {
    const auto word = static_cast<std::uint16_t>(block[2 + i / 2]);
    return static_cast<std::uint8_t>(i % 2 == 0 ? word & 0xFF : word >> 8);
  };
  std::vector<std::uint8_t>& px = screen.mutablePixels(x, y, x + width - 1, y + height - 1);
  for (int r = 0; r < height; ++r) {
    const std::size_t rowStart = static_cast<std::size_t>(r) * 4 * planeBytes;
    for (int c = 0; c < width; ++c) {
      const std::size_t byte = static_cast<std::size_t>(c / 8);
      const int mask = 0x80 >> (c % 8);
      std::uint8_t colour = 0;
      for (std::size_t plane = 0; plane < 4; ++plane)
        if (byteAt(rowStart + plane * planeBytes + byte) & mask) colour |= 8 >> plane;
      px[static_cast<std::size_t>((y + r) * screen.width() + x + c)] = colour;
    }
  }
}

}  // namespace qm
