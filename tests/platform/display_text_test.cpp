// Screens and text output: activation, colours, wrapping and scrolling, the number form.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

namespace qm::display_text_test {
namespace {

// A new machine starts on the text screen, 80 by 25 cells of 9x16 pixels, so tests that set no
// mode run there. The reference from screen() follows later drawing; a test that needs an earlier
// state must copy it.
class DisplayText : public ::testing::Test {
 protected:
  // The host must stay declared before the machine, which is constructed with it; members are
  // built in this order and destroyed in reverse.
  HeadlessHost host{{"", {}, {}}};
  Machine m{host, ".", 1u};
  const Screen& screen() const { return m.display.screen; }
};

struct NumberCase {
  double value;
  const char* text;
};

class DisplayNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The form has a blank or a minus sign in front and a blank behind, and drops the zero before the
// decimal point.
TEST_P(DisplayNumberTest, StandardForm) {
  EXPECT_EQ(NumberText(GetParam().value), GetParam().text) << GetParam().value;
}

// Seven significant digits are kept: 9999999 still prints plainly, 1e7 needs eight and takes an
// exponent, and 123456789 is rounded to 1.234568E+08.
INSTANTIATE_TEST_SUITE_P(
    DisplayNumbers, DisplayNumberTest,
    ::testing::Values(NumberCase{5, " 5 "}, NumberCase{-3, "-3 "}, NumberCase{99000, " 99000 "},
                      NumberCase{0, " 0 "}, NumberCase{.5, " .5 "}, NumberCase{1e7, " 1E+07 "},
                      NumberCase{-0.25, "-.25 "}, NumberCase{1234567, " 1234567 "},
                      NumberCase{123456789, " 1.234568E+08 "}, NumberCase{0.1, " .1 "},
                      NumberCase{1.0 / 3, " .3333333 "}, NumberCase{9999999, " 9999999 "},
                      NumberCase{3.5, " 3.5 "}, NumberCase{1e-10, " 1E-10 "}));

// The form "-42 " is four characters long, so the cursor goes from column 1 to column 5.
TEST_F(DisplayText, PrintNumberWritesTheForm) {
  PrintNumber(m, -42);
  EXPECT_EQ(screen().rowText(1).substr(0, 5), "-42  ");
  EXPECT_EQ(m.display.col, 5);
}

TEST_F(DisplayText, CharacterReplacesItsWholeCell) {
  // On the text screen the background colour fills the rest of the cell.
  SetColor(m, 14, 1);
  Locate(m, 2, 3);
  PrintText(m, "A");
  EXPECT_EQ(screen().cell(2, 3), (Cell{'A', 14, 1}));
  // Rows and columns count from 1, so column 3 starts at pixel 2 * 9 = 18 and row 2 at pixel 16.
  const int x0 = 2 * 9;
  const int y0 = 16;
  EXPECT_EQ(screen().pixel(x0, y0), 1);           // top row of 'A' is empty
  EXPECT_EQ(screen().pixel(x0 + 3, y0 + 2), 14);  // the apex of 'A'
  EXPECT_EQ(screen().pixel(x0 + 8, y0 + 2), 1);   // the ninth column is blank for letters
  // On the graphics screens the background is 0 whatever SetColor said.
  SetHiResMode(m);
  SetColor(m, 14, 1);
  // The box covers two cells of 8x16 pixels side by side, so the checks can tell the cell that is
  // replaced from its neighbour at x = 8.
  FillBox(m, 0, 0, 15, 15, 9);
  Locate(m, 1, 1);
  PrintText(m, "A");
  EXPECT_EQ(screen().pixel(0, 0), 0);
  EXPECT_EQ(screen().pixel(3, 2), 14);
  EXPECT_EQ(screen().pixel(8, 0), 9);  // the next cell is untouched
  EXPECT_EQ(screen().cell(1, 1), (Cell{'A', 14, 0}));
}

TEST_F(DisplayText, NinthColumnJoinsLineDrawingCharacters) {
  Locate(m, 1, 1);
  PrintText(m, std::string("\xC4\xC4", 2));  // horizontal line, 196
  const int lineRow = 7;
  // Makes sure the line really runs through this pixel row before the join is checked: x = 8 is
  // the first cell's ninth column and x = 9 the start of the second cell.
  ASSERT_EQ(screen().pixel(7, lineRow), 7);
  EXPECT_EQ(screen().pixel(8, lineRow), 7);
  EXPECT_EQ(screen().pixel(9, lineRow), 7);
}

TEST_F(DisplayText, TextWrapsAndScrollsPixelsAndGrid) {
  SetGraphicsMode(m);
  Locate(m, 1, 1);
  PrintText(m, "TOP");
  Locate(m, 25, 39);
  PrintText(m, "ABC");
  // A and B filled the last row; C scrolled everything up one row and began a new one.
  EXPECT_EQ(screen().rowText(24).substr(38), "AB");
  EXPECT_EQ(screen().rowText(25).substr(0, 2), "C ");
  // The row with TOP was pushed off the upper edge by the scroll.
  EXPECT_EQ(screen().rowText(1).substr(0, 3), std::string(3, ' '));
  EXPECT_EQ(m.display.row, 25);
  EXPECT_EQ(m.display.col, 2);
  // The pixels moved with the grid: 'B' now in the cell at row 24, column 40.
  Screen expected(ScreenMode::Low);
  // The expected screen is put together cell by cell without the printing code, so comparing all
  // pixels also shows that nothing of TOP was left behind.
  expected.putChar(24, 39, 'A', 7, 0);
  expected.putChar(24, 40, 'B', 7, 0);
  expected.putChar(25, 1, 'C', 7, 0);
  EXPECT_EQ(screen().pixels(), expected.pixels());
}

// Filling the last cell leaves the wrap pending. The line end that follows uses it up, so Z moves
// from row 30 to row 29 and not to row 28.
TEST_F(DisplayText, LastCellScrollsOnlyWhenSomethingFollows) {
  SetHiResMode(m);
  Locate(m, 1, 1);
  PrintText(m, "TOP");
  Locate(m, 30, 80);
  PrintText(m, "Z");
  EXPECT_EQ(screen().cell(30, 80).ch, 'Z');
  EXPECT_EQ(screen().rowText(1).substr(0, 3), "TOP");
  PrintLine(m);
  EXPECT_EQ(screen().cell(29, 80).ch, 'Z');
  EXPECT_EQ(screen().rowText(30), std::string(80, ' '));
  EXPECT_EQ(m.display.row, 30);
  EXPECT_EQ(m.display.col, 1);
}

TEST_F(DisplayText, PrintLineEndsTheLineOnce) {
  SetGraphicsMode(m);
  PrintLine(m, "ONE");
  PrintLine(m, std::string(40, '='));  // a full row then its line end: one row down, not two
  PrintLine(m);
  PrintText(m, "FOUR");
  // Rows come out without their trailing blanks and with a line end after them. The empty row 3
  // comes from the PrintLine call without text.
  const std::string expected = "ONE\n" + std::string(40, '=') + "\n\nFOUR\n";
  EXPECT_EQ(screen().gridUtf8().substr(0, expected.size()), expected);
}

// Cp437 turns the UTF-8 literal into one byte per character. The search takes the same code page
// bytes and does not treat n and ñ as equal.
TEST_F(DisplayText, GridShowsCodePage437AsUtf8) {
  PrintText(m, Cp437("¿Señor?"));
  const std::string expected = "¿Señor?\n";
  EXPECT_EQ(screen().gridUtf8().substr(0, expected.size()), expected);
  EXPECT_TRUE(screen().showsText(Cp437("Señor")));
  EXPECT_FALSE(screen().showsText("Senor"));
}

TEST_F(DisplayText, ActivatingAnotherScreenClearsAndHomes) {
  SetGraphicsMode(m);
  const std::uint64_t before = screen().generation();
  // Moves the pen and gives its colour and scale values other than the defaults, so that the
  // checks after the switch can see them reset.
  DrawMacro(m, "C4 S8 BM10,10 R5");
  Locate(m, 5, 5);
  SetHiResMode(m);
  EXPECT_EQ(screen().mode(), ScreenMode::High);
  EXPECT_GT(screen().generation(), before);
  EXPECT_EQ(screen().pixel(10, 10), 0);
  EXPECT_EQ(m.display.row, 1);
  EXPECT_EQ(m.display.col, 1);
  // The pen returns to the centre of the new 640x480 screen, not to that of the 320x200 screen
  // left behind.
  EXPECT_EQ(m.display.penX, 320);
  EXPECT_EQ(m.display.penY, 240);
  EXPECT_EQ(m.display.penColour, 15);
  EXPECT_EQ(m.display.macroScale, 4);
}

TEST_F(DisplayText, ActivatingTheActiveGraphicsScreenChangesNothing) {
  SetGraphicsMode(m);
  SetColor(m, 3);
  DrawMacro(m, "C4 BM10,10 R5");
  Locate(m, 5, 5);
  PrintText(m, "X");
  // This has to be a copy: a reference would follow the live screen, and the comparison would hold
  // whatever the second activation did.
  const Screen kept = screen();
  SetGraphicsMode(m);
  EXPECT_EQ(screen().pixels(), kept.pixels());
  EXPECT_EQ(screen().cell(5, 5).ch, 'X');
  EXPECT_EQ(m.display.col, 6);
  // The macro went from x = 10 five pixels to the right. Its colour 4 and the text colour 3 are
  // kept apart, and both must survive.
  EXPECT_EQ(m.display.penX, 15);
  EXPECT_EQ(m.display.penColour, 4);
  EXPECT_EQ(m.display.fg, 3);
}

// Unlike the graphics screen above, the text screen is cleared even when it is already active.
TEST_F(DisplayText, SetTextModeAlwaysGivesAClearedScreenInSevenOnZero) {
  SetColor(m, 14, 1);
  Locate(m, 3, 3);
  PrintText(m, "BANNER");
  SetTextMode(m);
  EXPECT_FALSE(screen().showsText("BANNER"));
  EXPECT_EQ(m.display.fg, 7);
  EXPECT_EQ(m.display.bg, 0);
  EXPECT_EQ(m.display.row, 1);
  // This pixel lies in row 3, column 4, inside the old banner, where the background was 1 before
  // the reset.
  EXPECT_EQ(screen().pixel(30, 40), 0);
}

TEST_F(DisplayText, ClearScreenUsesTheBackgroundOnTheTextScreen) {
  SetColor(m, 7, 1);
  PrintText(m, "X");
  ClearScreen(m);
  EXPECT_EQ(screen().pixel(0, 0), 1);
  // The last pixel of the 720x400 text screen, to show that the fill reaches the far corner.
  EXPECT_EQ(screen().pixel(719, 399), 1);
  EXPECT_FALSE(screen().showsText("X"));
  EXPECT_EQ(m.display.col, 1);
  SetGraphicsMode(m);
  SetColor(m, 7, 1);
  // Colours pixel 0,0 and leaves the pen at 5,0, so the checks below fail if ClearScreen skips
  // either the pixels or the pen.
  DrawMacro(m, "BM0,0 R5");
  ClearScreen(m);
  EXPECT_EQ(screen().pixel(0, 0), 0);
  EXPECT_EQ(m.display.penX, 160);
  EXPECT_EQ(m.display.penY, 100);
}

// Positions start at 1 and their upper limit depends on the active screen: row 26 is refused on
// the 25-row text screen, while row 30 is valid on the high one. Colours end at 15.
TEST_F(DisplayText, LocateAndColourOutOfRangeAreErrors) {
  EXPECT_THROW(Locate(m, 26, 1), PlatformError);
  EXPECT_THROW(Locate(m, 1, 0), PlatformError);
  EXPECT_THROW(SetColor(m, 16), PlatformError);
  SetHiResMode(m);
  EXPECT_NO_THROW(Locate(m, 30, 80));
}

}  // namespace
}  // namespace qm::display_text_test
