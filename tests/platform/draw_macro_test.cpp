// The drawing-macro interpreter against small hand-worked pixel pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

namespace qm::draw_macro_test {
namespace {

// A corner of the screen as rows of hex digits, one per pixel.
std::vector<std::string> Corner(const Screen& s, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += "0123456789abcdef"[s.pixel(x, y)];
    rows.push_back(row);
  }
  return rows;
}

struct MacroCase {
  const char* what;
  ScreenMode mode;
  std::vector<std::string> macros;  // drawn one after another
  std::vector<std::string> expected;
};

class DrawMacroTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(DrawMacroTest, DrawsThePicture) {
  const MacroCase& c = GetParam();
  HeadlessHost host({"", {}, {}});
  Machine m(host, ".", 1u);
  if (c.mode == ScreenMode::Low) SetGraphicsMode(m);
  if (c.mode == ScreenMode::High) SetHiResMode(m);
  for (const std::string& macro : c.macros) DrawMacro(m, macro);
  const int w = static_cast<int>(c.expected[0].size());
  const int h = static_cast<int>(c.expected.size());
  EXPECT_EQ(Corner(m.display.screen, w, h), c.expected) << c.what;
}

const ScreenMode kLow = ScreenMode::Low;
const ScreenMode kHigh = ScreenMode::High;

INSTANTIATE_TEST_SUITE_P(
    DrawMacroCommands, DrawMacroTest,
    ::testing::Values(
        MacroCase{"right with colour", kLow, {"BM1,1 C2 R3"}, {"000000", "022220", "000000"}},
        MacroCase{"lower case", kLow, {"bm1,1 c2 r3"}, {"000000", "022220", "000000"}},
        MacroCase{"blanks, commas and semicolons",
                  kLow,
                  {"BM 1 , 1 ;C 2;R 3"},
                  {"000000", "022220", "000000"}},
        MacroCase{"distance 1 when none follows, colour 15 at first",
                  kLow,
                  {"BM1,2 U"},
                  {"000", "0f0", "0f0"}},
        MacroCase{"down then left", kLow, {"BM3,0 C4 D2 L3"}, {"0004", "0004", "4444"}},
        MacroCase{"F", kLow, {"BM0,0 C1 F2"}, {"100", "010", "001"}},
        MacroCase{"E", kLow, {"BM0,2 C3 E2"}, {"003", "030", "300"}},
        MacroCase{"G", kLow, {"BM2,0 C3 G2"}, {"003", "030", "300"}},
        MacroCase{"H", kLow, {"BM2,2 C1 H2"}, {"100", "010", "001"}},
        MacroCase{"B moves without drawing", kLow, {"BM0,0 C5 BR2 R1"}, {"00550"}},
        MacroCase{"B stays set across C", kLow, {"BM0,0 B C7 R2 R1"}, {"00770"}},
        MacroCase{
            "N returns to where it was", kLow, {"BM2,2 C6 NU2 R2"}, {"00600", "00600", "00666"}},
        MacroCase{"relative move", kLow, {"BM1,1 C8 M+3,+1"}, {"00000", "08800", "00088"}},
        MacroCase{"relative move with a minus sign",
                  kLow,
                  {"BM3,3 C8 M-2,-2"},
                  {"0000", "0800", "0080", "0008"}},
        MacroCase{"a sign before y alone is absolute",
                  kLow,
                  {"BM4,2 C9 M1,+2"},
                  {"00000", "00000", "09999", "00000"}},
        MacroCase{"absolute moves are not scaled", kLow, {"S8 BM1,1 C10 M3,1"}, {"0000", "0aaa"}},
        MacroCase{"absolute moves are not turned", kLow, {"A1 BM1,1 C10 M3,1"}, {"0000", "0aaa"}},
        MacroCase{"relative moves are scaled", kLow, {"S8 BM0,0 C10 M+2,+0"}, {"aaaaa0"}},
        MacroCase{"relative moves are turned",
                  kLow,
                  {"TA90 BM1,4 C10 M+3,0"},
                  {"000", "000", "0a0", "0a0", "0a0"}},
        MacroCase{
            "N stays set across S and A", kLow, {"BM2,1 C4 N S8 A0 R1 R1"}, {"00000", "00444"}},
        MacroCase{"B stays set across P", kLow, {"BM0,0 C4 B P5,4 R2 C6 R1"}, {"5566"}},
        MacroCase{"scale doubles a unit", kLow, {"S8 BM0,0 C10 R2"}, {"aaaaa0"}},
        MacroCase{"scale keeps the sub-pixel position", kLow, {"S2 BM0,0 C11 R3 R3"}, {"bbbb00"}},
        MacroCase{"A1 turns counter-clockwise, corrected for the aspect",
                  kLow,
                  {"A1 BM1,6 C12 R6"},
                  {"000", "0c0", "0c0", "0c0", "0c0", "0c0", "0c0", "000"}},
        MacroCase{"TA90 is A1",
                  kLow,
                  {"TA90 BM1,6 C12 R6"},
                  {"000", "0c0", "0c0", "0c0", "0c0", "0c0", "0c0", "000"}},
        MacroCase{"A2 turns around", kLow, {"A2 BM4,1 C13 R3"}, {"00000", "0dddd"}},
        MacroCase{"A3 turns up into right, stretched by the aspect",
                  kLow,
                  {"A3 BM1,1 C14 U3"},
                  {"0000000", "0eeeee0"}},
        MacroCase{"TA-90 is A3", kLow, {"TA-90 BM1,1 C14 U3"}, {"0000000", "0eeeee0"}},
        MacroCase{"TA45 on the square-pixel screen",
                  kHigh,
                  {"TA45 BM0,4 C2 R4"},
                  {"0000", "0002", "0020", "0200", "2000"}},
        MacroCase{"an angle is set, not added", kLow, {"A1 TA0 BM0,0 C3 R2"}, {"333"}},
        MacroCase{"P fills a closed shape up to its border and takes the paint colour",
                  kLow,
                  {"BM0,0 C1 R4 D4 L4 U4 BM2,2 P3,1 BM5,5 R0"},
                  {"111110", "133310", "133310", "133310", "111110", "000003"}},
        MacroCase{"the pen carries on across strings", kLow, {"BM0,0 C2 R2", "R2"}, {"222220"}},
        MacroCase{"scale and angle last across strings", kLow, {"S8 BM0,0", "C5 R1"}, {"5550"}}));

TEST(DrawMacro, PenStartsAtTheCentreAndScaleResetsWithTheScreen) {
  HeadlessHost host({"", {}, {}});
  Machine m(host, ".", 1u);
  SetHiResMode(m);
  DrawMacro(m, "S8 A1 R0");
  EXPECT_EQ(m.display.screen.pixel(320, 240), 15);
  SetGraphicsMode(m);
  DrawMacro(m, "R2");
  EXPECT_EQ(m.display.screen.pixel(160, 100), 15);
  EXPECT_EQ(m.display.screen.pixel(162, 100), 15);
  EXPECT_EQ(m.display.screen.pixel(163, 100), 0);
}

std::string Repeated(std::string head, const std::string& unit, int times) {
  for (int i = 0; i < times; ++i) head += unit;
  return head;
}

// Moves far beyond the screen keep the pen in a range where nothing overflows, and a line from
// far away plots on the screen exactly the pixels of the whole line between the same points.
TEST(DrawMacro, HugeMovesStayInRangeAndDrawTheWholeLinesPixels) {
  struct Case {
    const char* what;
    std::string macro;
    int x1, y1, x2, y2;  // the line DrawLine draws the same pixels with
  };
  const Case cases[] = {
      {"far left to far right", "S255 BM0,100 BL15686 C3 R31373", -999982, 100, 1000046, 100},
      {"a diagonal from far away", "S255 BM0,100 BH15686 C3 F31373", -999982, -999882, 1000046,
       1000146},
      {"a steep line across", "S255 BM100,0 BU15686 C3 M+1,+31373", 100, -999982, 164, 1000046},
      {"back from beyond the pen's range",
       Repeated("S255 BM0,100 C3", "BR32767", 1100) + " BM0,100 BL16 R32", -1020, 100, 1020, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host({"", {}, {}});
    Machine m(host, ".", 1u);
    Machine expected(host, ".", 1u);
    SetHiResMode(m);
    SetHiResMode(expected);
    DrawMacro(m, c.macro);
    DrawLine(expected, c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(m.display.screen.pixels(), expected.display.screen.pixels());
  }
  // Past the range the pen stops at its edge, whatever the moves and the angle.
  for (const std::string& macro :
       {Repeated("S255", "R32767", 1100), Repeated("S255 TA45", "R32767", 1100),
        Repeated("S255", "U32767", 1100) + Repeated("", "BH32767", 3000)}) {
    HeadlessHost host({"", {}, {}});
    Machine m(host, ".", 1u);
    SetHiResMode(m);
    SCOPED_TRACE(macro.substr(0, 20));
    DrawMacro(m, macro);
    EXPECT_LE(std::abs(m.display.penX), 1 << 24);
    EXPECT_LE(std::abs(m.display.penY), 1 << 24);
    DrawMacro(m, "TA0 S4 BM5,5 C2 R1");
    EXPECT_EQ(m.display.screen.pixel(6, 5), 2);
  }
}

// The work of a string is bounded by its length and the screen, not by the distances in it: a
// line is clipped to the screen before it is plotted, and a fill touches the screen alone. The
// fills of one string are bounded too (a hundred times the most a shipped picture fills): past
// the bound the string is an error, however often it repeats its fills.
TEST(DrawMacro, HostileStringsCostNoMoreThanTheScreen) {
  std::string comb = "C2";  // a one-pixel comb: every fill of it is 153,000 one-pixel spans
  for (int x = 1; x < 640; x += 2) comb += "BM" + std::to_string(x) + ",0D478";
  struct Case {
    const char* what;
    std::string macro;
    bool refused;
  };
  const Case cases[] = {
      {"1 MB of the longest moves", Repeated("S255", "R32767", 174762), false},
      {"1 MB of the longest turned moves", Repeated("S255 TA45", "R32767", 174761), false},
      {"256 KB of lines across the screen", Repeated("BM320,240 S255", "R9L9E9G9", 32768), false},
      // A whole-screen fill is 307,200 pixels in 480 spans, work 337,920: 84 fit, 85 do not.
      {"84 whole-screen fills", Repeated("", "P1,15P2,15", 42), false},
      {"86 whole-screen fills", Repeated("", "P1,15P2,15", 43), true},
      {"64 KB of fills of a comb", Repeated(comb + "BM0,0", "P1,2P3,2", 7000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host({"", {}, {}});
    Machine m(host, ".", 1u);
    SetHiResMode(m);
    const auto start = std::chrono::steady_clock::now();
    try {
      DrawMacro(m, c.macro);
      EXPECT_FALSE(c.refused);
    } catch (const PlatformError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(
                    "Drawing macro too long to draw: its fills pass 28644900, the most work", 0),
                0u)
          << e.what();
    }
    // Each case takes well under a second (bench/ measures the costliest); unbounded work would
    // take minutes. The limit is far from both, so a loaded machine or the sanitizers' slowness
    // does not fail it while a string that escapes its bound still does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

struct ErrorCase {
  const char* macro;
  const char* message;
};

class DrawMacroErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DrawMacroErrorTest, NamesThePositionAndCommand) {
  HeadlessHost host({"", {}, {}});
  Machine m(host, ".", 1u);
  SetGraphicsMode(m);
  try {
    DrawMacro(m, GetParam().macro);
    FAIL() << "no error for " << GetParam().macro;
  } catch (const PlatformError& e) {
    EXPECT_EQ(
        std::string(e.what()),
        std::string("Illegal function call in drawing macro at position ") + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(DrawMacroErrors, DrawMacroErrorTest,
                         ::testing::Values(ErrorCase{"R5Q", "3: Q"}, ErrorCase{"X", "1: X"},
                                           ErrorCase{"S0", "1: S0"}, ErrorCase{"S256", "1: S256"},
                                           ErrorCase{"A4", "1: A4"}, ErrorCase{"TA361", "1: TA361"},
                                           ErrorCase{"T5", "1: T5"}, ErrorCase{"C16", "1: C16"},
                                           ErrorCase{"U-", "1: U-"}, ErrorCase{"BM1,1 C", "7: C"},
                                           ErrorCase{"M10 20", "1: M10 2"},
                                           ErrorCase{"BM5", "2: M5"}, ErrorCase{"P3", "1: P3"}));

}  // namespace
}  // namespace qm::draw_macro_test
