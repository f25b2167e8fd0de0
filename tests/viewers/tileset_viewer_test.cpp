#include "viewers/tileset_viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "support/game_run.h"
#include "viewers/viewer_keys.h"

namespace qm::tileset_viewer_test {
namespace {
using test::ExpectMarkOn;
using test::ExpectReturned;
using test::Repeat;

// A key script that moves the cursor down n rows.
std::string Downs(int n) {
  return Repeat("key Down\n", n);
}

// The colour that the fixture's tile t gives pixel (x, y).
int FixtureColour(int t, int x, int y) {
  return (x * 3 + y * 5 + t) % 16;
}

// A tileset file of `tiles` records, each with its name line, the 16x16 header and the pixel
// rows: plane p of a row holds the colour bit 8 >> p, the low byte pixels 0-7 from the top bit.
std::string FixtureTileset(int tiles) {
  std::string file;
  for (int t = 0; t < tiles; ++t) {
    file += "tile " + std::to_string(t) + "\r\n16\r\n16\r\n";
    for (int y = 0; y < 16; ++y)
      for (int plane = 0; plane < 4; ++plane) {
        unsigned word = 0;
        for (int x = 0; x < 16; ++x)
          if (FixtureColour(t, x, y) & (8 >> plane))
            word |= x < 8 ? 0x80u >> x : 0x8000u >> (x - 8);
        file += std::to_string(static_cast<std::int16_t>(word)) + "\r\n";
      }
  }
  return file;
}

bool TileShown(const Screen& s, int t, int left, int top) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (s.pixel(left + x, top + y) != FixtureColour(t, x, y)) return false;
  return true;
}

struct Viewer : test::TestProgram {
  explicit Viewer(const std::string& keys, int language = 1) : TestProgram(keys, 1, language) {}
  RunResult view() {
    return run([](Program& p) {
      SetHiResMode(p);
      TilesetViewer(p);
    });
  }
  const Screen& screen() const { return program.display.screen; }
};

TEST(TilesetViewer, ListsTheFifteenTilesetsInSpanish) {
  Viewer v("wait 1\n", 2);
  v.view();
  test::ExpectGolden("viewers", "tileset_list_es.txt", v.screen().gridUtf8());
  EXPECT_EQ(v.screen().cell(4, 4).ch, 16);
  EXPECT_EQ(v.screen().cell(4, 4).fg, 5);
}

// Every built tileset file is shown whole: its last index, nothing after it, and the prompt.
TEST(TilesetViewer, ShowsEachBuiltTilesetWithItsIndices) {
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE("tileset " + std::to_string(k));
    Viewer v(Downs(k - 1) + "key Enter\nwait 1\n");
    const RunResult r = v.view();
    EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped) << r.detail;
    const Screen& s = v.screen();
    EXPECT_EQ(s.rowText(1).substr(0, 9), std::string(2, ' ') + "0" + std::string(4, ' ') + "1 ");
    if (k <= 4) {
      EXPECT_EQ(s.rowText(11).substr(22, 2), "84");
      EXPECT_EQ(s.rowText(11).substr(24), std::string(80 - 24, ' '));
    } else {
      EXPECT_EQ(s.rowText(11).substr(2, 2), "80");
      EXPECT_EQ(s.rowText(11).substr(4), std::string(80 - 4, ' '));
    }
    EXPECT_EQ(s.rowText(13), std::string(80, ' '));
    EXPECT_TRUE(s.rowText(15).starts_with("Press any key to return.")) << s.rowText(15);
    EXPECT_EQ(s.cell(1, 3).fg, 7);
    EXPECT_EQ(s.cell(15, 1).fg, 15);
  }
}

// A file whose last line lost its line feed, or whose lines end in lone CRs, reads the same.
TEST(TilesetViewer, ReadsLinesEndedByACrAlone) {
  std::string crOnly = FixtureTileset(81);
  for (std::size_t at = crOnly.find("\r\n"); at != std::string::npos; at = crOnly.find("\r\n", at))
    crOnly.erase(at + 1, 1);
  const std::string full = FixtureTileset(81);
  for (const std::string& file : {full.substr(0, full.size() - 1), crOnly}) {
    Viewer v(Downs(4) + "key Enter\nwait 1\n");
    v.folder.write("DATA/E.TIL", file);
    const RunResult r = v.view();
    EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped) << r.detail;
    EXPECT_TRUE(TileShown(v.screen(), 80, 0, 160));
  }
}

TEST(TilesetViewer, LaysTheTilesOutSixteenToARow) {
  Viewer v(Downs(4) + "key Enter\nwait 1\n");
  v.folder.write("DATA/E.TIL", FixtureTileset(81));
  v.view();
  const Screen& s = v.screen();
  EXPECT_TRUE(TileShown(s, 0, 0, 0));
  EXPECT_TRUE(TileShown(s, 15, 600, 0));
  EXPECT_TRUE(TileShown(s, 16, 0, 32));
  EXPECT_TRUE(TileShown(s, 80, 0, 160));
  // The gaps between the tiles stay black, apart from the indices' text.
  EXPECT_EQ(s.pixel(616, 20), 0);
  EXPECT_EQ(s.pixel(20, 16), 0);
  EXPECT_EQ(s.rowText(1).substr(77, 2), "15");
  EXPECT_EQ(s.rowText(3).substr(2, 3), "16 ");
  EXPECT_EQ(s.rowText(3).substr(77, 2), "31");
}

TEST(TilesetViewer, MovesTheCursorWithinTheListAndKeepsItAfterATileset) {
  struct Case {
    std::string keys;
    int row;
  };
  const Case cases[] = {
      {"key Up\n", 4},
      {Downs(20), 19},
      {Downs(3) + "key Up\n", 6},
      {Downs(6) + "key Enter\nwait 1\nkey x\nwait 1\n", 10},  // the list again after tileset 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Viewer v(c.keys + "wait 1\n");
    v.view();
    ExpectMarkOn(v.screen(), c.row, 4, 19);
    EXPECT_TRUE(v.screen().showsText("CHOOSE A TILESET:"));
  }
}

TEST(TilesetViewer, LeavesWithEscapeOrFromTheWayBack) {
  for (const std::string& keys :
       {std::string("key Escape\n"), Downs(4) + "key Escape\n", Downs(15) + "key Enter\n"}) {
    SCOPED_TRACE(keys);
    Viewer v(keys + "wait 1\n");
    ExpectReturned(v.view());
    EXPECT_EQ(v.screen().rowText(19), std::string(80, ' '));
    EXPECT_EQ(v.screen().mode(), ScreenMode::High);
  }
}

// A key pressed with the Enter that opens a tileset lands while the tiles are drawn: it is
// discarded, and the prompt still waits.
TEST(TilesetViewer, DiscardsKeysPressedWhileDrawing) {
  Viewer v("key Enter\nkey x\nwait 1\n");
  EXPECT_EQ(v.view().kind, ProgramEnd::Kind::HostStopped);
  EXPECT_TRUE(v.screen().showsText("Press any key to return."));
}

TEST(TilesetViewer, EndsWithAFileErrorOnAShortOrBadTilesetFile) {
  struct Case {
    std::string file;
    std::string message;
  };
  std::string badValue = FixtureTileset(2);
  badValue.replace(badValue.find("\r\n16\r\n16\r\n", 10), 10, "\r\n16\r\n1x\r\n");
  const Case cases[] = {
      {FixtureTileset(84), "Input past end of file: DATA\\A.TIL"},
      {badValue, "Bad tile value in DATA\\A.TIL, line 70: \"1x\""},
      {"t\r\n16\r\n32768\r\n", "Bad tile value in DATA\\A.TIL, line 3: \"32768\""},
      {"t\r\n16\r\n+-16\r\n", "Bad tile value in DATA\\A.TIL, line 3: \"+-16\""},
      {"t\r\n+16\r\n++16\r\n", "Bad tile value in DATA\\A.TIL, line 3: \"++16\""},
      {"", "File not found: DATA\\A.TIL"},
      // A line of a megabyte is quoted by its beginning only.
      {"t\r\n16\r\n" + std::string(1 << 20, '7') + "\r\n",
       "Bad tile value in DATA\\A.TIL, line 3: \"777777777777777777777777...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Viewer v("key Enter\nwait 1\n");
    if (c.file.empty()) {
      v.folder.remove("DATA/A.TIL");
    } else {
      v.folder.write("DATA/A.TIL", c.file);
    }
    const RunResult r = v.view();
    EXPECT_TRUE(r.platformError);
    EXPECT_NE(r.detail.find(c.message), std::string::npos) << r.detail.substr(0, 200);
    EXPECT_LT(r.detail.size(), 80u);
  }
}

// qmtool tiles packs a hand-drawn tile so that the viewer shows it pixel for pixel.
TEST(TilesetViewer, ShowsAHandDrawnTileAsCompiled) {
  const std::string rows[16] = {
      "0123456789ABCDEF", "FEDCBA9876543210", "0000000000000000", "FFFFFFFFFFFFFFFF",
      "8000000000000001", "4000000000000002", "2000000000000004", "1000000000000008",
      "0800000000000010", "0400000000000020", "0200000000000040", "0100000000000080",
      "00800000000000a0", "0040000000000b00", "00200000000c0000", "0010000000d00000",
  };
  std::string source = "# a test tileset\ndrawn draw\n";
  for (const std::string& row : rows) source += row + "\n";
  for (int t = 1; t < 85; ++t) {
    source += "filler" + std::to_string(t) + " draw\n";
    for (int y = 0; y < 16; ++y) source += std::string(16, '3') + "\n";
  }
  Viewer v("key Enter\nwait 1\n");
  v.folder.write("source.txt", source);
  const std::string command = std::string("'") + QM_QMTOOL + "' tiles '" +
                              (v.folder.path() / "source.txt").string() + "' '" +
                              (v.folder.path() / "DATA" / "A.TIL").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  v.view();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(v.screen().pixel(x, y),
                std::stoi(rows[y].substr(static_cast<std::size_t>(x), 1), nullptr, 16))
          << x << "," << y;
  EXPECT_EQ(v.screen().pixel(40, 0), 3);
  EXPECT_EQ(v.screen().pixel(40 * 4 + 15, 32 * 5 + 15), 3);  // tile 84
}

}  // namespace
}  // namespace qm::tileset_viewer_test
