// Where the SDL host puts the screen: every screen shown at 4:3, centred with black bars.
#pragma once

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

}  // namespace qm
