/*
 * Keeps two buffers in step, both sized once from the mode's geometry: a byte per pixel and a Cell
 * per character position. putChar writes both, while setPixel and mutablePixels reset the cells
 * they touch, so rowText, gridUtf8 and showsText can read the cells alone. Pixel coordinates count
 * from 0, text rows and columns from 1. RenderArgb turns the colour indices into host colours.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace qm {

ScreenGeometry GeometryOf(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Text:
      return {720, 400, 80, 25, 9, 16};
    case ScreenMode::Low:
      return {320, 200, 40, 25, 8, 8};
    case ScreenMode::High:
      return {640, 480, 80, 30, 8, 16};
  }
  // Reached only by a value that names no enumerator, which gets the text geometry.
  return {720, 400, 80, 25, 9, 16};
}

const std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Screen::Screen(ScreenMode mode)
    : mode_(mode),
      geo_(GeometryOf(mode)),
      pixels_(static_cast<std::size_t>(geo_.widthPx * geo_.heightPx)),
      cells_(static_cast<std::size_t>(geo_.cols * geo_.rows)) {}

// Nothing is copied but the count: pixels start at 0 and cells blank, and the extra 1 marks a
// change even before anything is drawn.
Screen::Screen(ScreenMode mode, const Screen& before) : Screen(mode) {
  generation_ = before.generation_ + 1;
}

std::uint8_t Screen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= geo_.widthPx || y >= geo_.heightPx) return 0;
  return pixels_[static_cast<std::size_t>(y * geo_.widthPx + x)];
}

void Screen::setPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= geo_.widthPx || y >= geo_.heightPx) return;
  pixels_[static_cast<std::size_t>(y * geo_.widthPx + x)] = colour & 15;
  // Integer division finds the cell: on the text screen pixel (20, 35) is in row 35 / 16 = 2 and
  // column 20 / 9 = 2, index 2 * 80 + 2 = 162.
  cells_[static_cast<std::size_t>(y / geo_.cellHeightPx * geo_.cols + x / geo_.cellWidthPx)] =
      Cell{};
  ++generation_;
}

// Returns the whole buffer, not just the rectangle, so the caller clips its own writes and keeps
// the size. Cells and count are updated before the drawing, so a reference kept for later drawing
// would leave both stale; call again each time.
std::vector<std::uint8_t>& Screen::mutablePixels(int x1, int y1, int x2, int y2) {
  forgetText(x1, y1, x2, y2);
  ++generation_;
  return pixels_;
}

void Screen::forgetText(int x1, int y1, int x2, int y2) {
  // The corners may come in either order and are inclusive. A rectangle wholly off the screen ends
  // up inverted: x from 800 to 900 on 720 pixels gives left 800, right 719, and nothing is reset.
  const int left = std::max(std::min(x1, x2), 0),
            right = std::min(std::max(x1, x2), geo_.widthPx - 1);
  const int top = std::max(std::min(y1, y2), 0),
            bottom = std::min(std::max(y1, y2), geo_.heightPx - 1);
  if (left > right || top > bottom) return;
  for (int row = top / geo_.cellHeightPx; row <= bottom / geo_.cellHeightPx; ++row)
    for (int col = left / geo_.cellWidthPx; col <= right / geo_.cellWidthPx; ++col)
      cells_[static_cast<std::size_t>(row * geo_.cols + col)] = Cell{};
}

const Cell& Screen::cell(int row, int col) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const Cell kOutside{};
  if (row < 1 || col < 1 || row > geo_.rows || col > geo_.cols) return kOutside;
  return cells_[static_cast<std::size_t>((row - 1) * geo_.cols + (col - 1))];
}

void Screen::putChar(int row, int col, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  if (row < 1 || col < 1 || row > geo_.rows || col > geo_.cols) return;
  fg &= 15;
  bg &= 15;
  cells_[static_cast<std::size_t>((row - 1) * geo_.cols + (col - 1))] = Cell{ch, fg, bg};
  const int x0 = (col - 1) * geo_.cellWidthPx;
  const int y0 = (row - 1) * geo_.cellHeightPx;
  // On the text screen the ninth pixel column repeats the eighth for the line-drawing codes
  // 192-223, so their lines join; for every other code it is blank.
  const bool ninthRepeats = ch >= 192 && ch <= 223;
  for (int r = 0; r < geo_.cellHeightPx; ++r) {
    const std::uint8_t bits = geo_.cellHeightPx == 8 ? Font8x8()[ch][static_cast<std::size_t>(r)]
                                                     : Font8x16()[ch][static_cast<std::size_t>(r)];
    std::uint8_t* out = &pixels_[static_cast<std::size_t>((y0 + r) * geo_.widthPx + x0)];
    for (int c = 0; c < 8; ++c) out[c] = (bits & (0x80 >> c)) ? fg : bg;
    if (geo_.cellWidthPx == 9) out[8] = (ninthRepeats && (bits & 1)) ? fg : bg;
  }
  ++generation_;
}

void Screen::clear(std::uint8_t bg) {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(bg & 15));
  std::fill(cells_.begin(), cells_.end(), Cell{});
  ++generation_;
}

void Screen::scrollUp(std::uint8_t bg) {
  // One text row of pixels, 720 * 16 = 11520 on the text screen. The forward copy may overlap
  // itself because it moves towards the start.
  const auto rowPixels = static_cast<std::ptrdiff_t>(geo_.widthPx * geo_.cellHeightPx);
  std::copy(pixels_.begin() + rowPixels, pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - rowPixels, pixels_.end(), static_cast<std::uint8_t>(bg & 15));
  const auto rowCells = static_cast<std::ptrdiff_t>(geo_.cols);
  std::copy(cells_.begin() + rowCells, cells_.end(), cells_.begin());
  std::fill(cells_.end() - rowCells, cells_.end(), Cell{});
  ++generation_;
}

std::string Screen::rowText(int row) const {
  std::string text;
  if (row < 1 || row > geo_.rows) return text;
  text.reserve(static_cast<std::size_t>(geo_.cols));
  for (int col = 1; col <= geo_.cols; ++col) text += static_cast<char>(cell(row, col).ch);
  return text;
}

std::string Screen::gridUtf8() const {
  std::string grid;
  for (int row = 1; row <= geo_.rows; ++row) {
    std::string text = rowText(row);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    grid += Utf8FromCp437(text);
    grid += '\n';
  }
  return grid;
}

// Rows are searched one at a time, so text that runs on into the next row is not found.
bool Screen::showsText(std::string_view cp437) const {
  for (int row = 1; row <= geo_.rows; ++row)
    if (rowText(row).find(cp437) != std::string::npos) return true;
  return false;
}

void RenderArgb(const Screen& screen, std::uint32_t* out) {
  std::array<std::uint32_t, 16> argb{};
  // The alpha byte is set to opaque: index 4 becomes 0xFFAA0000. The caller's buffer needs room
  // for width x height values.
  for (std::size_t i = 0; i < 16; ++i) argb[i] = 0xFF000000u | kVgaPalette[i];
  for (std::uint8_t p : screen.pixels()) *out++ = argb[p & 15];
}

}  // namespace qm
