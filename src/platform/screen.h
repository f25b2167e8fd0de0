// The three screens of the machine: pixels of 16 colours and, beside them, the text grid that
// records the character and colours written to each cell, as long as the cell still shows it:
// a cell whose pixels are drawn over by anything but its own character is blank from then on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class ScreenMode {
  Text,  // 80x25 cells of 9x16 pixels (720x400), like VGA text mode
  Low,   // 320x200 pixels, 40x25 cells of 8x8
  High,  // 640x480 pixels, 80x30 cells of 8x16
};

struct ScreenGeometry {
  int widthPx;
  int heightPx;
  int cols;
  int rows;
  int cellWidthPx;
  int cellHeightPx;
};

ScreenGeometry GeometryOf(ScreenMode mode);

// The classic VGA palette, 0xRRGGBB for colour indices 0-15.
extern const std::array<std::uint32_t, 16> kVgaPalette;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  explicit Screen(ScreenMode mode = ScreenMode::Text);
  // A fresh screen whose generation continues after `before`, so hosts see the change.
  Screen(ScreenMode mode, const Screen& before);

  ScreenMode mode() const { return mode_; }
  const ScreenGeometry& geometry() const { return geo_; }
  int width() const { return geo_.widthPx; }
  int height() const { return geo_.heightPx; }
  int cols() const { return geo_.cols; }
  int rows() const { return geo_.rows; }

  // Pixels: colour indices, row by row. Reads off the screen give 0; writes off it are clipped.
  std::uint8_t pixel(int x, int y) const;
  void setPixel(int x, int y, std::uint8_t colour);
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // For bulk drawing within the pixels (x1, y1)-(x2, y2): the cells under them no longer show
  // their text, and the screen is marked changed.
  std::vector<std::uint8_t>& mutablePixels(int x1, int y1, int x2, int y2);

  // Text cells, (row, col) counted from 1. putChar draws the glyph opaquely (glyph pixels in fg,
  // the rest of the cell in bg) and records the cell.
  const Cell& cell(int row, int col) const;
  void putChar(int row, int col, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);

  void clear(std::uint8_t bg);     // pixels and cells
  void scrollUp(std::uint8_t bg);  // one text row; the new bottom row is cleared

  // The text grid: one row as code page 437 (trailing blanks kept), the whole grid as UTF-8
  // lines (trailing blanks dropped, each line ended by a line feed), and whether any row holds
  // the given code page 437 text.
  std::string rowText(int row) const;
  std::string gridUtf8() const;
  bool showsText(std::string_view cp437) const;

  // Rises on every change; hosts present a screen only when it changed.
  std::uint64_t generation() const { return generation_; }

 private:
  ScreenMode mode_;
  ScreenGeometry geo_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Cell> cells_;
  std::uint64_t generation_ = 0;

  void forgetText(int x1, int y1, int x2, int y2);
};

// The hosts' pacing of a poll: whether the program drew (or changed the screen's mode) since the
// last poll. One that drew nothing and found no key is waiting in a loop and may rest; one that
// draws between polls goes on at full speed.
class DrawWatch {
 public:
  bool drewSinceLastPoll(const Screen& screen) {
    const bool drew = screen.generation() != generation_ || screen.mode() != mode_;
    generation_ = screen.generation();
    mode_ = screen.mode();
    return drew;
  }

 private:
  std::uint64_t generation_ = 0;
  ScreenMode mode_ = ScreenMode::Text;
};

// Glyph tables made at build time from the console-data fonts: 8x16 (VGA) and 8x8, each glyph
// row a byte with the leftmost pixel in the top bit.
const std::array<std::array<std::uint8_t, 16>, 256>& Font8x16();
const std::array<std::array<std::uint8_t, 8>, 256>& Font8x8();

// Turns a screen into 0xAARRGGBB host pixels at its own resolution (width x height).
void RenderArgb(const Screen& screen, std::uint32_t* out);

}  // namespace qm
