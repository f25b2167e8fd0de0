// Reading an SDL window's picture back from the X server, for the window tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace qm {

// A window's picture, 0xRRGGBB pixels row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(x)];
  }
  bool operator==(const Picture&) const = default;
};

// The window as the X server holds it (empty when it is not an X11 window).
Picture CaptureWindow(SDL_Window* window);

}  // namespace qm
