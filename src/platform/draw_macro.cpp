// The drawing-macro interpreter: a string of one-letter commands moving and drawing with the pen.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/draw_internal.h"
#include "platform/error.h"
#include "platform/machine.h"

namespace qm {
namespace {

bool IsSeparator(char c) {
  return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The pen's point is kept within this many pixels of the origin in either direction: far beyond
// every screen (a line from there is clipped to the screen all the same), yet so near that a
// point one move further (at most 32767 units of 255/4 pixels, about 2.1 million) is still an
// exact integer pixel and sums of moves cannot overflow. A move that would carry the pen
// further is drawn in full, and the pen stops at the edge of the range.
constexpr double kPenLimit = 1 << 24;

double ClampToPenRange(double v) {
  return std::clamp(v, -kPenLimit, kPenLimit);
}

// The pixel a point of the pen's range, or one move beyond it, falls on.
int RoundToPixel(double v) {
  return static_cast<int>(std::floor(std::clamp(v, -4 * kPenLimit, 4 * kPenLimit) + 0.5));
}

class MacroRun {
 public:
  MacroRun(Display& d, std::string_view s, std::string_view where) : d_(d), s_(s), where_(where) {
    d_.penX = ClampToPenRange(d_.penX);  // a primitive may have left it anywhere an int reaches
    d_.penY = ClampToPenRange(d_.penY);
  }

  void run() {
    for (;;) {
      while (pos_ < s_.size() && IsSeparator(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) return;
      start_ = pos_;
      command(AsciiUpper(s_[pos_++]));
    }
  }

 private:
  [[noreturn]] void fail() const {
    const std::size_t end = std::min(std::max(pos_, start_ + 1), s_.size());
    const std::string place = where_.empty() ? "" : " (" + std::string(where_) + ")";
    throw PlatformError("Illegal function call in drawing macro" + place + " at position " +
                        std::to_string(start_ + 1) + ": " +
                        Excerpt(s_.substr(start_, end - start_)));
  }

  // A decimal number, optionally signed, after any separators; a sign without digits, or a
  // value beyond a 16-bit word, is an error.
  int number(bool signedOk, bool skipCommas = true) {
    while (pos_ < s_.size() && (skipCommas ? IsSeparator(s_[pos_]) : IsBlank(s_[pos_]))) ++pos_;
    bool negative = false;
    if (signedOk && pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
      negative = s_[pos_] == '-';
      ++pos_;
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    }
    if (pos_ >= s_.size() || !IsDigit(s_[pos_])) {
      if (pos_ < s_.size()) ++pos_;
      fail();
    }
    long value = 0;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) {
      value = value * 10 + (s_[pos_++] - '0');
      if (value > 32768) fail();
    }
    if (negative) value = -value;
    if (value > 32767) fail();
    return static_cast<int>(value);
  }

  int numberIn(int low, int high, bool signedOk) {
    const int n = number(signedOk);
    if (n < low || n > high) fail();
    return n;
  }

  // The distance of U..H: 1 only when no number follows.
  int distance() {
    std::size_t look = pos_;
    while (look < s_.size() && IsSeparator(s_[look])) ++look;
    if (look < s_.size() && (IsDigit(s_[look]) || s_[look] == '+' || s_[look] == '-'))
      return number(true);
    return 1;
  }

  // A step in macro units, scaled (unit = scale / 4 pixels) and turned by the angle, with the
  // turn corrected for the pixel aspect k = 3 * width / (4 * height).
  void step(double ux, double uy) {
    const double x = ux * d_.macroScale / 4.0;
    const double y = uy * d_.macroScale / 4.0;
    const int a = ((d_.macroAngleDeg % 360) + 360) % 360;
    double c;
    double s;
    switch (a) {
      case 0:
        c = 1, s = 0;
        break;
      case 90:
        c = 0, s = 1;
        break;
      case 180:
        c = -1, s = 0;
        break;
      case 270:
        c = 0, s = -1;
        break;
      default:
        c = std::cos(a * std::numbers::pi / 180.0);
        s = std::sin(a * std::numbers::pi / 180.0);
    }
    const double k = 3.0 * d_.screen.width() / (4.0 * d_.screen.height());
    moveTo(d_.penX + c * x + k * s * y, d_.penY + c * y - s * x / k);
  }

  // Draws (unless B) to the point and leaves the pen there (unless N); clears both prefixes.
  void moveTo(double x, double y) {
    if (!noDraw_)
      PlotLine(d_.screen, RoundToPixel(d_.penX), RoundToPixel(d_.penY), RoundToPixel(x),
               RoundToPixel(y), d_.penColour);
    if (!returnAfter_) {
      d_.penX = ClampToPenRange(x);
      d_.penY = ClampToPenRange(y);
    }
    noDraw_ = false;
    returnAfter_ = false;
  }

  void move() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    const bool relative = pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-');
    const int x = number(true);
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    if (pos_ >= s_.size() || s_[pos_] != ',') {
      if (pos_ < s_.size()) ++pos_;
      fail();
    }
    ++pos_;
    const int y = number(true, false);
    if (relative) {
      step(x, y);
    } else {
      moveTo(x, y);
    }
  }

  void command(char c) {
    switch (c) {
      case 'U':
        return stepBy(0, -1);
      case 'D':
        return stepBy(0, 1);
      case 'L':
        return stepBy(-1, 0);
      case 'R':
        return stepBy(1, 0);
      case 'E':
        return stepBy(1, -1);
      case 'F':
        return stepBy(1, 1);
      case 'G':
        return stepBy(-1, 1);
      case 'H':
        return stepBy(-1, -1);
      case 'M':
        return move();
      case 'B':
        noDraw_ = true;
        return;
      case 'N':
        returnAfter_ = true;
        return;
      case 'C':
        d_.penColour = static_cast<std::uint8_t>(numberIn(0, 15, false));
        return;
      case 'S':
        d_.macroScale = numberIn(1, 255, false);
        return;
      case 'A':
        d_.macroAngleDeg = 90 * numberIn(0, 3, false);
        return;
      case 'T':
        if (pos_ >= s_.size() || AsciiUpper(s_[pos_]) != 'A') {
          if (pos_ < s_.size()) ++pos_;
          fail();
        }
        ++pos_;
        d_.macroAngleDeg = numberIn(-360, 360, true);
        return;
      case 'P':
        return paint();
      default:  // X (a string by reference) and every other letter
        fail();
    }
  }

  void stepBy(int dx, int dy) {
    const int n = distance();
    step(dx * n, dy * n);
  }

  void paint() {
    const int colour = numberIn(0, 15, false);
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    if (pos_ >= s_.size() || s_[pos_] != ',') {
      if (pos_ < s_.size()) ++pos_;
      fail();
    }
    ++pos_;
    const int border = numberIn(0, 15, false);
    fillWork_ += FillRegion(d_.screen, RoundToPixel(d_.penX), RoundToPixel(d_.penY),
                            static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(border));
    d_.penColour = static_cast<std::uint8_t>(colour);
    if (fillWork_ > kMostFillWorkOfAMacro) {
      const std::string place = where_.empty() ? "" : " (" + std::string(where_) + ")";
      throw PlatformError("Drawing macro too long to draw" + place + ": its fills pass " +
                          std::to_string(kMostFillWorkOfAMacro) +
                          ", the most work one string may do, at position " +
                          std::to_string(start_ + 1));
    }
  }

  Display& d_;
  std::string_view s_;
  std::string_view where_;  // the file and line the string comes from, for messages
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
  bool noDraw_ = false;
  bool returnAfter_ = false;
  std::size_t fillWork_ = 0;  // of the paint commands so far
};

}  // namespace

void DrawMacro(Machine& m, std::string_view macro) {
  MacroRun(m.display, macro, {}).run();
}

void DrawMacro(Machine& m, std::string_view macro, std::string_view where) {
  MacroRun(m.display, macro, where).run();
}

}  // namespace qm
