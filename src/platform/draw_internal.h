// The drawing primitives on a screen alone, shared by the display's operations and the
// drawing-macro interpreter. They clip at the screen's edges and leave the pen alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/screen.h"

namespace qm {

// The era's line from (x1, y1) to (x2, y2), both end points plotted, clipped to the screen.
void PlotLine(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);
// The work of a fill: each pixel filled counts 1 and each span (a run of pixels on one row)
// counts this much more, as a span costs about as much as a long row of pixels.
inline constexpr std::size_t kFillWorkPerSpan = 64;
// Fills the 4-connected region around (x, y) of pixels not of colour border; returns its work.
std::size_t FillRegion(Screen& screen, int x, int y, std::uint8_t paint, std::uint8_t border);
// A colour argument: 0-15, else a PlatformError naming the operation (or what the colour is).
std::uint8_t ColourArgument(int colour, const char* operation);

}  // namespace qm
