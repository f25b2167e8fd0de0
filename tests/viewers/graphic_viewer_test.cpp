#include "viewers/graphic_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "support/game_run.h"
#include "viewers/viewer_keys.h"

namespace qm::graphic_viewer_test {
namespace {
using test::ExpectMarkOn;
using test::ExpectReturned;
using test::Repeat;

// Entry n puts one pixel of colour 14 at (100 + 2n, 100).
std::string PortraitFile() {
  std::string file;
  for (int n = 1; n <= 43; ++n) file += "BM" + std::to_string(100 + 2 * n) + ",100C14R0\r\n";
  return file;
}

struct Viewer : test::TestProgram {
  explicit Viewer(const std::string& keys, int language = 1) : TestProgram(keys, 1, language) {
    folder.write("DATA/KELD-RET.DAT", PortraitFile());
  }
  RunResult open() {
    return run([](Program& p) { GraphicViewer(p); });
  }
  const Screen& screen() const { return program.display.screen; }
  // From column 19: the number's sign blank, its digits and the blanks after them.
  std::string numberField() const { return screen().rowText(4).substr(18, 8); }
};

// The number stands in yellow from column 19, and its blanks wipe a longer number's digits.
// (The keys it shares with the other viewers: tests/core/viewer_keys_test.cpp.)
TEST(GraphicViewer, WritesTheNumberOverALongerOne) {
  Viewer v(Repeat("key Right\nwait 0.01\n", 9) + "key Left\nwait 1\n");
  EXPECT_EQ(v.open().kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(v.numberField(), " 9      ");
  EXPECT_EQ(v.screen().cell(4, 20).fg, 14);
  ExpectMarkOn(v.screen(), 4, 4, 5);
}

TEST(GraphicViewer, DrawsItsLabelsInSpanish) {
  Viewer v("wait 1\n", 2);
  v.open();
  const Screen& s = v.screen();
  EXPECT_EQ(s.rowText(2).substr(0, 22), "    VISOR DE GRAFICOS:");
  EXPECT_EQ(s.rowText(4).substr(0, 20), "   \x10VER GRAFICO:   1");
  EXPECT_EQ(s.rowText(5).substr(0, 12), "    REGRESAR");
  EXPECT_EQ(s.cell(2, 5).fg, 14);
  EXPECT_EQ(s.cell(4, 5).fg, 15);
  EXPECT_EQ(s.cell(4, 4).fg, 5);
}

// The entry stands alone on light grey; keys pressed while it is drawn are discarded.
TEST(GraphicViewer, ShowsTheSelectedEntryUntilAKey) {
  Viewer v("key Right\nkey Right\nkey Enter\nkey x\nwait 1\n");
  EXPECT_EQ(v.open().kind, ProgramEnd::Kind::HostStopped);
  const Screen& s = v.screen();
  EXPECT_EQ(s.pixel(106, 100), 14);
  EXPECT_EQ(s.pixel(104, 100), 7);
  EXPECT_EQ(s.pixel(0, 0), 7);
  EXPECT_EQ(s.pixel(319, 199), 7);
  // The grey that covers the viewer's labels leaves no text in the grid either.
  EXPECT_EQ(s.gridUtf8(), std::string(25, '\n'));
}

TEST(GraphicViewer, ComesBackWithTheSameEntryAfterShowingIt) {
  // Escape while the entry is on show only ends the showing.
  Viewer v("key Right\nkey Right\nkey Enter\nwait 1\nkey Escape\nwait 1\n");
  EXPECT_EQ(v.open().kind, ProgramEnd::Kind::HostStopped);
  const Screen& s = v.screen();
  EXPECT_EQ(v.numberField(), " 3      ");
  EXPECT_EQ(s.cell(4, 4).ch, 16);
  EXPECT_EQ(s.pixel(0, 199), 0);
  EXPECT_EQ(s.pixel(106, 100), 0);
}

// Escape after an entry's key leaves as from the first screen.
TEST(GraphicViewer, LeavesAfterShowingAnEntry) {
  Viewer v("key Enter\nwait 1\nkey Escape\nwait 1\nkey Escape\nwait 1\n");
  ExpectReturned(v.open());
  EXPECT_EQ(v.screen().mode(), ScreenMode::High);
}

}  // namespace
}  // namespace qm::graphic_viewer_test
