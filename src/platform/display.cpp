// The screens and text output.
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/draw_internal.h"
#include "platform/machine.h"

namespace qm {
namespace {

bool IsGraphics(const Display& d) {
  return d.screen.mode() != ScreenMode::Text;
}

void HomeCursorAndPen(Display& d) {
  d.row = 1;
  d.col = 1;
  d.penX = d.screen.width() / 2;
  d.penY = d.screen.height() / 2;
}

// A fresh screen of the mode, cleared to colour 0, the cursor home, the pen at the centre in
// colour 15 and the drawing macros back to scale 4 (one unit a pixel) and angle 0.
void Activate(Display& d, ScreenMode mode) {
  d.screen = Screen(mode, d.screen);
  HomeCursorAndPen(d);
  d.penColour = 15;
  d.macroScale = 4;
  d.macroAngleDeg = 0;
}

// The row below the cursor's, scrolling the screen up when the cursor is on the last row.
void NextRow(Display& d) {
  d.col = 1;
  if (d.row < d.screen.rows()) {
    ++d.row;
  } else {
    d.screen.scrollUp(IsGraphics(d) ? 0 : d.bg);
  }
}

}  // namespace

// SetTextMode always gives a cleared text screen in colour 7 on 0 with the cursor home, even
// when the text screen is already active: the closing and fatal screens rely on that. The
// graphics screens keep the rule that activating the active screen changes nothing.
void SetTextMode(Machine& m) {
  Display& d = m.display;
  Activate(d, ScreenMode::Text);
  d.fg = 7;
  d.bg = 0;
}

void SetGraphicsMode(Machine& m) {
  if (m.display.screen.mode() != ScreenMode::Low) Activate(m.display, ScreenMode::Low);
}

void SetHiResMode(Machine& m) {
  if (m.display.screen.mode() != ScreenMode::High) Activate(m.display, ScreenMode::High);
}

void ClearScreen(Machine& m) {
  Display& d = m.display;
  d.screen.clear(IsGraphics(d) ? 0 : d.bg);
  HomeCursorAndPen(d);
}

void SetColor(Machine& m, int foreground) {
  m.display.fg = ColourArgument(foreground, "foreground");
}

void SetColor(Machine& m, int foreground, int background) {
  const std::uint8_t fg = ColourArgument(foreground, "foreground");
  m.display.bg = ColourArgument(background, "background");
  m.display.fg = fg;
}

void Locate(Machine& m, int row, int col) {
  Display& d = m.display;
  if (row < 1 || row > d.screen.rows() || col < 1 || col > d.screen.cols())
    throw PlatformError("Illegal function call: Locate " + std::to_string(row) + ", " +
                        std::to_string(col));
  d.row = row;
  d.col = col;
}

// Each character goes to the cursor's cell; the cursor then stands right of it, possibly past
// the last column, and moves to the next row (scrolling on the last) only when another
// character follows.
void PrintText(Machine& m, std::string_view cp437) {
  Display& d = m.display;
  const std::uint8_t bg = IsGraphics(d) ? 0 : d.bg;
  for (char c : cp437) {
    if (d.col > d.screen.cols()) NextRow(d);
    d.screen.putChar(d.row, d.col, static_cast<std::uint8_t>(c), d.fg, bg);
    ++d.col;
  }
}

void PrintLine(Machine& m, std::string_view cp437) {
  PrintText(m, cp437);
  NextRow(m.display);
}

void PrintNumber(Machine& m, double value) {
  PrintText(m, NumberText(value));
}

// The era's form of a single-precision number: the sign (blank or '-'), the fewest significant
// digits (at most 7) that give the value back, in fixed point when that takes at most 7 digits
// and with no 0 before the point, else as d.ddddddE+xx; then a blank.
std::string NumberText(double value) {
  const float f = static_cast<float>(value);
  std::string text = f < 0 ? "-" : " ";
  const float magnitude = std::fabs(f);
  if (magnitude == 0) return text + "0 ";

  // The shortest mantissa that reads back as the same single-precision value.
  char buf[32];
  int precision = 1;
  for (; precision < 7; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
    if (std::strtof(buf, nullptr) == magnitude) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
  const std::string e(buf);
  const std::size_t ePos = e.find('e');
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i)
    if (e[i] != '.') digits += e[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(e.c_str() + ePos + 1);  // value = d.ddd x 10^exponent
  const int n = static_cast<int>(digits.size());

  const int intDigits = exponent + 1;  // digits before the point in fixed form
  const int fixedDigits = intDigits >= n ? intDigits : (intDigits > 0 ? n : n - intDigits);
  const auto intCount = static_cast<std::size_t>(std::max(intDigits, 0));
  if (fixedDigits <= 7) {
    if (intDigits >= n) {
      text.append(digits).append(intCount - digits.size(), '0');
    } else if (intDigits > 0) {
      text.append(digits, 0, intCount).append(1, '.').append(digits, intCount);
    } else {
      text.append(1, '.').append(static_cast<std::size_t>(-intDigits), '0').append(digits);
    }
  } else {
    text.append(digits, 0, 1);
    if (n > 1) text.append(1, '.').append(digits, 1);
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text.append(buf);
  }
  text.append(1, ' ');
  return text;
}

}  // namespace qm
