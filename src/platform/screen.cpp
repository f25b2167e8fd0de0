// Placeholder: the screens are being written.
#include "platform/screen.h"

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

std::uint8_t Screen::pixel(int, int) const {
  return 0;
}
void Screen::setPixel(int, int, std::uint8_t) {}
std::vector<std::uint8_t>& Screen::mutablePixels() {
  return pixels_;
}
const Cell& Screen::cell(int row, int col) const {
  return cells_[static_cast<std::size_t>((row - 1) * geo_.cols + (col - 1))];
}
void Screen::putChar(int, int, std::uint8_t, std::uint8_t, std::uint8_t) {}
void Screen::clear(std::uint8_t) {}
void Screen::scrollUp(std::uint8_t) {}
std::string Screen::rowText(int) const {
  return "";
}
std::string Screen::gridUtf8() const {
  return "";
}
bool Screen::showsText(std::string_view) const {
  return false;
}
void RenderArgb(const Screen&, std::uint32_t*) {}

}  // namespace qm
