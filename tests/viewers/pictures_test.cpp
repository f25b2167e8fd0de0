#include "viewers/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/error_report_expect.h"
#include "support/game_run.h"

namespace qm::pictures_test {
namespace {
using test::TestProgram;

// Line l of a test library puts one pixel of colour 14 at (l, 150 + l / 300); a drawing thus
// shows which lines were drawn.
std::string NumberedLines(int count) {
  std::string file;
  for (int l = 1; l <= count; ++l) {
    file += "BM" + std::to_string(l % 300) + "," + std::to_string(150 + l / 300) + "C14R0\r\n";
  }
  return file;
}

std::vector<int> LinesDrawn(const Screen& s, int count) {
  std::vector<int> drawn;
  for (int l = 1; l <= count; ++l) {
    if (s.pixel(l % 300, 150 + l / 300) == 14) drawn.push_back(l);
  }
  return drawn;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int l = first; l <= last; ++l) r.push_back(l);
  return r;
}

TEST(Pictures, APictureIsItsSixLinesAndAPortraitItsOwnLine) {
  struct Case {
    bool picture;
    int n;
    std::vector<int> drawn;
  };
  const Case cases[] = {
      {true, 1, Range(1, 6)}, {true, 2, Range(7, 12)}, {true, 29, Range(169, 174)},
      {false, 1, {1}},        {false, 43, {43}},       {false, 0, {}},
      {false, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.picture ? "picture " : "portrait ") + std::to_string(c.n));
    TestProgram t;
    t.folder.write("DATA/BMP-LIB3.DAT", NumberedLines(180));  // more lines than are used
    t.folder.write("DATA/KELD-RET.DAT", NumberedLines(50));
    RunResult r = t.run([&](Program& p) {
      SetGraphicsMode(p);
      // Called twice: file 2 is closed after each call.
      for (int call = 0; call < 2; ++call) {
        if (c.picture) {
          DrawPicture(p, c.n);
        } else {
          DrawPortrait(p, c.n);
        }
        EXPECT_FALSE(p.files.isOpen(2));
      }
    });
    EXPECT_FALSE(r.platformError) << r.detail;
    EXPECT_EQ(LinesDrawn(t.program.display.screen, 180), c.drawn);
  }
}

TEST(Pictures, DrawingGoesOnFromWhereverThePenStands) {
  TestProgram t;
  // Picture 1: the first line moves to a point and draws; the next lines go on from where the
  // line before ended, in its colour; line 4 starts again at an absolute point.
  t.folder.write("DATA/BMP-LIB3.DAT", "BM10,10C4R5\r\nR5\r\nD2\r\nBM50,50R2\r\n\r\n\r\n");
  t.folder.write("DATA/KELD-RET.DAT", "R3\r\n");  // no point, no colour of its own
  RunResult r = t.run([](Program& p) {
    SetGraphicsMode(p);
    DrawPicture(p, 1);
    DrawMacro(p, "BM200,100C9");
    DrawPortrait(p, 1);
  });
  EXPECT_FALSE(r.platformError) << r.detail;
  const Screen& s = t.program.display.screen;
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(s.pixel(x, 10), 4) << x;
  EXPECT_EQ(s.pixel(20, 12), 4);
  EXPECT_EQ(s.pixel(52, 50), 4);
  EXPECT_EQ(s.pixel(53, 50), 0);
  for (int x = 200; x <= 203; ++x) EXPECT_EQ(s.pixel(x, 100), 9) << x;
}

TEST(Pictures, AMissingLibraryOrEntryEndsInTheErrorReport) {
  struct Case {
    bool picture;
    int n;
    std::string message;
  };
  const Case cases[] = {
      {true, 2, "Input past end of file"},   // 6 lines hold one picture
      {false, 7, "Input past end of file"},  // 6 lines hold six entries
      {true, 1, "File not found"},
      {false, 1, "File not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestProgram t("key Enter\n");
    if (c.message == "File not found") {
      t.folder.remove("DATA/BMP-LIB3.DAT");
      t.folder.remove("DATA/KELD-RET.DAT");
    } else {
      t.folder.write("DATA/BMP-LIB3.DAT", NumberedLines(6));
      t.folder.write("DATA/KELD-RET.DAT", NumberedLines(6));
    }
    RunResult r = t.run([&](Program& p) {
      SetGraphicsMode(p);
      c.picture ? DrawPicture(p, c.n) : DrawPortrait(p, c.n);
    });
    test::ExpectErrorReport(t, r, c.message);
  }
}

// A faulty line of a library is named by its file and line, and what is quoted of it is short.
TEST(Pictures, AFaultyLineNamesItsFileAndLine) {
  struct Case {
    bool picture;
    int n;
    int badLine;
    std::string bad;
    std::string message;
  };
  const Case cases[] = {
      {true, 2, 9, "R5Z", "(DATA\\BMP-LIB3.DAT, line 9) at position 3: Z"},
      {true, 1, 1, "C99", "(DATA\\BMP-LIB3.DAT, line 1) at position 1: C99"},
      {false, 4, 4, "Q", "(DATA\\KELD-RET.DAT, line 4) at position 1: Q"},
      {false, 2, 2, "M" + std::string(100000, ' ') + "1;",
       "(DATA\\KELD-RET.DAT, line 2) at position 1: M" + std::string(23, ' ') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestProgram t("key Enter\n");
    std::string library;
    for (int line = 1; line <= 12; ++line)
      library += (line == c.badLine ? c.bad : "BM1,1R1") + "\r\n";
    t.folder.write(c.picture ? "DATA/BMP-LIB3.DAT" : "DATA/KELD-RET.DAT", library);
    RunResult r = t.run([&](Program& p) {
      SetGraphicsMode(p);
      c.picture ? DrawPicture(p, c.n) : DrawPortrait(p, c.n);
    });
    EXPECT_EQ(r.detail, "Illegal function call in drawing macro " + c.message);
    EXPECT_TRUE(r.platformError);
  }
}

// The portrait library that comes with the game: 43 entries, each placed at an absolute point
// and naming its colours, so that it draws the same whatever the screen held before. The
// speakers' faces (1-14 and 41) paint the whole portrait area of the script display and nothing
// outside it; the illustrations paint the whole screen.
TEST(Pictures, TheGamesPortraitsPaintTheirWholeAreaAndNothingElse) {
  TestProgram t;
  RunResult r = t.run([](Program& p) {
    SetGraphicsMode(p);
    OpenForInput(p, ".\\DATA\\KELD-RET.DAT", 1);
    int entries = 0;
    while (!AtEnd(p, 1)) {
      const std::string entry = ReadLine(p, 1);
      ++entries;
      SCOPED_TRACE(entries);
      EXPECT_EQ(entry.substr(0, 2), "BM");
      EXPECT_NE(entry.find('C'), std::string::npos);
      std::vector<std::vector<std::uint8_t>> drawn;
      for (int ground : {7, 13}) {
        FillBox(p, 0, 0, 319, 199, ground);
        DrawMacro(p, ground == 7 ? "BM160,100C15" : "BM3,190C9");  // wherever the pen stood
        DrawPortrait(p, entries);
        drawn.push_back(p.display.screen.pixels());
      }
      const bool speaker = entries <= 14 || entries == 41;
      int outside = 0, differing = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * 320 + x);
          const bool inBox = x <= 31 && y <= 22;
          if (speaker && !inBox) {
            outside += drawn[0][i] != 7;
          } else {
            differing += drawn[0][i] != drawn[1][i];
          }
        }
      }
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(differing, 0);
    }
    Close(p, 1);
    EXPECT_EQ(entries, 43);
  });
  EXPECT_FALSE(r.platformError) << r.detail;
}

}  // namespace
}  // namespace qm::pictures_test
