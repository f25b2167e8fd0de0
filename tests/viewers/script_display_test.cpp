#include "viewers/script_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_report_expect.h"
#include "viewers/screen_probe.h"
#include "viewers/viewer_keys.h"

namespace qm::script_display_test {
namespace {
using test::BoxRows;
using test::ExpectReturned;
using test::ProbeRun;
using test::TypingCues;

std::string ScriptFile(const std::vector<std::string>& passages) {
  std::string file;
  for (const std::string& passage : passages) file += *EncodeScriptLine(passage) + "\r\n";
  return file;
}

// Entry n puts one pixel of colour 14 at (100 + 2n, 100), below the script rows, so that what was
// drawn can still be seen after the display has cleared its rows; entry 13 fills the portrait
// area and one pixel row and column beyond it.
std::string PortraitFile() {
  std::string file;
  for (int n = 1; n <= 43; ++n) {
    file +=
        n == 13 ? "BM0,0C4R32D23L32U23BM5,5P4,4" : "BM" + std::to_string(100 + 2 * n) + ",100C14R0";
    file += "\r\n";
  }
  return file;
}

bool PortraitShown(const Screen& s, int n) {
  return s.pixel(100 + 2 * n, 100) == 14;
}

// A row of the 40-column grid.
std::string Row(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}
const std::string kBlankRow(40, ' ');

// A passage shown as passage 2 of the English script, with the given key script (and time
// enough after it for the display to return).
struct Shown : ProbeRun {
  Shown(const std::string& passage, const std::string& keys, std::vector<double> times = {})
      : ProbeRun(keys + "wait 10\n", std::move(times)) {
    folder.write("DATA/KEL-TEX1.DAT", ScriptFile({"unused", passage}));
    folder.write("DATA/KELD-RET.DAT", PortraitFile());
  }
  RunResult show(int n = 2) {
    return run([n](Program& p) {
      SetGraphicsMode(p);
      ShowScriptLine(p, n);
    });
  }
};

TEST(ScriptCoding, StoresEachLineReversedAndRaisedByTheOffset) {
  const std::string stored = {static_cast<char>('<' + kScriptOffset),
                              static_cast<char>('b' + kScriptOffset),
                              static_cast<char>('A' + kScriptOffset)};
  EXPECT_EQ(*EncodeScriptLine("Ab<"), stored);
  EXPECT_EQ(DecodeScriptLine(stored), "Ab<");
  std::string everyCode;
  for (int c = 0; c + kScriptOffset <= 255; ++c) {
    if (c + kScriptOffset != '\r' && c + kScriptOffset != '\n') everyCode += static_cast<char>(c);
  }
  EXPECT_EQ(DecodeScriptLine(*EncodeScriptLine(everyCode)), everyCode);
}

TEST(ScriptCoding, RefusesWhatWouldBecomeALineEndOrLeaveTheByteRange) {
  const std::string refused[] = {
      std::string(1, static_cast<char>('\r' - kScriptOffset)),
      "ab" + std::string(1, static_cast<char>('\n' - kScriptOffset)),
      std::string(1, static_cast<char>(256 - kScriptOffset)),
      "x\xFF",
  };
  for (const std::string& plain : refused) EXPECT_FALSE(EncodeScriptLine(plain)) << plain;
}

// The last passage of a file whose final line feed was lost reads as if it were there.
TEST(ScriptDisplay, TheLastPassageOfAFileCutByItsLineFeedShowsNoStrayCharacter) {
  Shown t("Ab", "wait 1\n", {0.5});
  std::string file = ScriptFile({"unused", "Ab"});
  file.pop_back();
  t.folder.write("DATA/KEL-TEX1.DAT", file);
  t.show(2);
  EXPECT_EQ(t.host.screens.at(0).rowText(1), Row("     Ab"));
}

TEST(ScriptDisplay, PassageZeroShowsNothingAndWaitsForOneKey) {
  Shown t("Never shown", "wait 1\nkey A\nwait 5\n", {0.5});
  RunResult r = t.show(0);
  ExpectReturned(r);
  EXPECT_NEAR(t.host.programSeconds(), 1.0, 0.01);
  EXPECT_EQ(BoxRows(t.host.screens.at(0)),
            (std::vector<std::string>{kBlankRow, kBlankRow, kBlankRow}));
  EXPECT_EQ(TypingCues(t.program), 0);
}

TEST(ScriptDisplay, PagesWaitWithTheBlinkingTriangleThenStartAgainAtTheTop) {
  // Typed at once (no delay): the first page waits from the start, its triangle shown for the
  // first 62.5 ms of every 125 ms and hidden for the rest.
  Shown t("Ab*Cd/Ef*Gh*Ij", "wait 1\nkey A\nwait 1\nkey B\n", {0.53, 0.59, 1.5});
  t.program.scriptDelay = 0;
  ExpectReturned(t.show());
  ASSERT_EQ(t.host.screens.size(), 3u);
  EXPECT_EQ(BoxRows(t.host.screens[0]), (std::vector<std::string>{Row("     Ab"), Row("     Cd"),
                                                                  Row("").substr(0, 39) + "\x10"}));
  EXPECT_EQ(BoxRows(t.host.screens[1]),
            (std::vector<std::string>{Row("     Ab"), Row("     Cd"), kBlankRow}));
  EXPECT_EQ(BoxRows(t.host.screens[2]),
            (std::vector<std::string>{Row("     Ef"), Row("     Gh"), Row("     Ij")}));
  EXPECT_NEAR(t.host.programSeconds(), 2.0, 0.01);
  EXPECT_EQ(BoxRows(t.program.display.screen),
            (std::vector<std::string>{kBlankRow, kBlankRow, kBlankRow}));
  EXPECT_EQ(t.program.display.fg, 15);
}

// A page break clears the text box to its last column but leaves the portrait beside it; the
// end of the passage clears the rows from column 1, the portrait with them.
TEST(ScriptDisplay, APageBreakKeepsThePortraitAndTheEndErasesIt) {
  const std::string full(35, 'a');
  Shown t("<13" + full + "*" + full + "*" + full + "/Z", "wait 1\nkey A\nwait 1\nkey B\n",
          {0.5, 1.5});
  t.program.scriptDelay = 0;
  ExpectReturned(t.show());
  ASSERT_EQ(t.host.screens.size(), 2u);
  EXPECT_EQ(t.host.screens[0].pixel(10, 10), 4);
  EXPECT_EQ(t.host.screens[0].rowText(2), "     " + full);
  const Screen& second = t.host.screens[1];
  EXPECT_EQ(second.pixel(10, 10), 4);
  EXPECT_EQ(BoxRows(second), (std::vector<std::string>{Row("     Z"), kBlankRow, kBlankRow}));
  EXPECT_EQ(t.program.display.screen.pixel(10, 10), 0);
}

TEST(ScriptDisplay, DrawsOnlyThePortraitsBelowFifteenAndFortyOne) {
  struct Case {
    int portraits;
    std::vector<int> drawn, notDrawn;
  };
  const Case cases[] = {
      {1, {1, 9, 14, 41}, {15, 40, 42, 43}},
      {0, {}, {1, 9, 14, 15, 40, 41, 42, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portraits);
    Shown t("<14<15<40<41<42<43<01<00<9x<", "wait 1\nkey A\n", {0.5});
    t.program.scriptPortraits = c.portraits;
    ExpectReturned(t.show());
    for (int n : c.drawn) EXPECT_TRUE(PortraitShown(t.program.display.screen, n)) << n;
    for (int n : c.notDrawn) EXPECT_FALSE(PortraitShown(t.program.display.screen, n)) << n;
    // The markers and their two characters print nothing.
    EXPECT_EQ(BoxRows(t.host.screens.at(0)),
              (std::vector<std::string>{kBlankRow, kBlankRow, kBlankRow}));
  }
}

TEST(ScriptDisplay, TheEraseMarkClearsExactlyThePortraitArea) {
  // Entry 13 covers the area and one pixel beyond it to the right and below.
  Shown t("<13Ab>Cd", "wait 1\nkey A\n", {0.5});
  t.program.scriptDelay = 0;
  ExpectReturned(t.show());
  const Screen& s = t.host.screens.at(0);
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 22}, {31, 22}, {10, 10}}) {
    EXPECT_EQ(s.pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(s.pixel(32, 0), 4);
  EXPECT_EQ(s.pixel(0, 23), 4);
  EXPECT_EQ(s.rowText(1), Row("     AbCd"));
}

TEST(ScriptDisplay, TypesEachCharacterWithTheCueOnlyWhenTheDelayIsOn) {
  struct Case {
    int delay;
    std::string shownAt50ms;
    int cues;
  };
  const Case cases[] = {
      {1, "     ab", 6},  // 31.25 ms a character; the second page is typed as well
      {0, "     abcd", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    Shown t("abcd/ef", "wait 1\nkey A\nwait 1\nkey B\n", {0.05, 1.5});
    t.program.scriptDelay = c.delay;
    ExpectReturned(t.show());
    EXPECT_EQ(t.host.screens.at(0).rowText(1), Row(c.shownAt50ms));
    EXPECT_EQ(t.host.screens.at(1).rowText(1), Row("     ef"));
    EXPECT_EQ(TypingCues(t.program), c.cues);
    EXPECT_NEAR(t.host.programSeconds(), 2.0, 0.01);  // the waits stay
  }
}

TEST(ScriptDisplay, AKeyDuringTypingShowsThePageAndIsUsedUp) {
  // The key arrives during the fourth character's cue: the rest of the page appears at once, the
  // page break still waits for a key of its own, and the next page is typed again.
  Shown t("abcdefghij/klmnop", "wait 0.1\nkey X\nwait 0.9\nkey Y\nwait 1\nkey Z\n",
          {0.2, 0.95, 1.6});
  ExpectReturned(t.show());
  ASSERT_EQ(t.host.screens.size(), 3u);
  EXPECT_EQ(t.host.screens[0].rowText(1), Row("     abcdefghij"));
  EXPECT_EQ(t.host.screens[1].rowText(1), Row("     abcdefghij"));
  EXPECT_EQ(t.host.screens[2].rowText(1), Row("     klmnop"));
  EXPECT_EQ(TypingCues(t.program), 4 + 6);
  EXPECT_NEAR(t.host.programSeconds(), 2.0, 0.01);
}

TEST(ScriptDisplay, AKeyDuringTheLastPageDoesNotEndTheFinalWait) {
  Shown t("abcdefgh", "wait 0.1\nkey X\nwait 2\n");
  RunResult r = t.show();
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(TypingCues(t.program), 4);
}

TEST(ScriptDisplay, KeysAroundTheFinalWaitAreDiscarded) {
  Shown t("ab", "wait 1\ntype XYZ\n");
  t.program.keyboard.press(KeyPress::Char('Q'));  // waiting before the call: not a typing key
  ExpectReturned(t.show());
  EXPECT_EQ(TypingCues(t.program), 2);
  EXPECT_NEAR(t.host.programSeconds(), 1.0, 0.01);
  EXPECT_FALSE(t.program.keyboard.waiting());
}

TEST(ScriptDisplay, TextBeyondTheBoxIsCutAtItsEdge) {
  Shown t(std::string(40, 'x') + "*b*c*d*e/" + std::string(36, 'y'),
          "wait 1\nkey A\nwait 1\nkey B\n", {0.5, 1.5});
  t.program.scriptDelay = 0;
  ExpectReturned(t.show());
  const Screen& first = t.host.screens.at(0);
  EXPECT_EQ(BoxRows(first), (std::vector<std::string>{"     " + std::string(35, 'x'), Row("     b"),
                                                      Row("     c")}));
  EXPECT_EQ(first.rowText(4), kBlankRow);
  EXPECT_EQ(first.rowText(5), kBlankRow);
  const Screen& second = t.host.screens.at(1);
  EXPECT_EQ(second.rowText(1), "     " + std::string(35, 'y'));
  EXPECT_EQ(second.rowText(2), kBlankRow);
}

TEST(ScriptDisplay, AMissingScriptOrPassageEndsInTheErrorReport) {
  struct Case {
    int language, passage;
    std::string message;
  };
  const Case cases[] = {
      {2, 1, "File not found"},
      {1, 3, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Shown t("only two lines", "key Enter\n");
    t.folder.remove("DATA/KEL-TEX2.DAT");
    t.program.language = c.language;
    RunResult r = t.show(c.passage);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.platformError);
    EXPECT_EQ(r.detail.substr(0, c.message.size()), c.message);
    EXPECT_NE(r.detail.find("KEL-TEX" + std::to_string(c.language)), std::string::npos) << r.detail;
  }
}

}  // namespace
}  // namespace qm::script_display_test
