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

}  // namespace qm
