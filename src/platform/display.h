// Display and drawing services: the operations every screen of the game is drawn with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace qm {

struct Machine;

// The display's state beside the screen's pixels and cells.
struct Display {
  Screen screen{ScreenMode::Text};
  int row = 1;  // cursor, counted from 1
  int col = 1;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  double penX = 0;  // the drawing pen: current point (kept below the pixel) and colour
  double penY = 0;
  std::uint8_t penColour = 15;
  // Drawing-macro state that lasts across strings: scale (units of 1/4 pixel) and angle.
  int macroScale = 4;
  int macroAngleDeg = 0;
};

// Screens. Activating another screen clears it to colour 0, homes the cursor and puts the pen at
// the centre in colour 15; activating the active one changes nothing.
// SetTextMode always clears and homes, even when the text screen is active, and resets the text
// colours to 7 on 0.
void SetTextMode(Machine& m);
void SetGraphicsMode(Machine& m);
void SetHiResMode(Machine& m);
void ClearScreen(Machine& m);

// Text.
void SetColor(Machine& m, int foreground);
void SetColor(Machine& m, int foreground, int background);
void Locate(Machine& m, int row, int col);
void PrintText(Machine& m, std::string_view cp437);
void PrintLine(Machine& m, std::string_view cp437 = {});
void PrintNumber(Machine& m, double value);
std::string NumberText(double value);  // " 5 ", "-3 ", " 99000 ", " .5 "

// Drawing; everything is clipped at the screen's edges.
void PutPixel(Machine& m, int x, int y, int colour);
void DrawLine(Machine& m, int x1, int y1, int x2, int y2, int colour);
void DrawBox(Machine& m, int x1, int y1, int x2, int y2, int colour);
void FillBox(Machine& m, int x1, int y1, int x2, int y2, int colour);
void FloodFill(Machine& m, int x, int y, int paint, int border);
void DrawMacro(Machine& m, std::string_view macro);
// The work of one drawing-macro string is bounded by the work of its paint commands (a pixel
// filled counts 1, a span of pixels on one row 64 more): the shipped picture whose fills work
// most (the portraits' line 36) does 286,449, and a string may do a hundred times that. Past it
// the string is an error, so a crafted picture of repeated fills ends in the error report at
// once instead of holding the program for a minute.
inline constexpr std::size_t kMostFillWorkOfAShippedMacro = 286'449;
inline constexpr std::size_t kMostFillWorkOfAMacro = 100 * kMostFillWorkOfAShippedMacro;
// The same for a string read from a file: an error names the place ("DATA\BMP-LIB4.DAT, line 12").
void DrawMacro(Machine& m, std::string_view macro, std::string_view where);
// A stored block: word 0 width, word 1 height, then rows of four bit planes (8, 4, 2, 1).
void PutBlock(Machine& m, int x, int y, const std::vector<std::int16_t>& block);

}  // namespace qm
