#include "viewers/bestiary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "viewers/screen_probe.h"
#include "viewers/script_display.h"
#include "viewers/viewer_keys.h"

namespace qm::bestiary_test {
namespace {
using test::ExpectMarkOn;
using test::ExpectReturned;
using test::ProbeRun;
using test::Repeat;
using test::TypingCues;

// Every enemy's description is "text n" for passage n.
std::string ScriptFile() {
  std::string file;
  for (int n = 1; n <= 548; ++n) file += *EncodeScriptLine("text " + std::to_string(n)) + "\r\n";
  return file;
}

struct Screenful : ProbeRun {
  explicit Screenful(const std::string& keys, int language = 1) : ProbeRun(keys, {}, language) {
    folder.write("DATA/KEL-TEX1.DAT", ScriptFile());
    folder.write("DATA/KEL-TEX2.DAT", ScriptFile());
  }
  RunResult open() {
    return run([](Program& p) { Bestiary(p); });
  }
  const Screen& screen() const { return program.display.screen; }
  // The 20-column name field.
  std::string nameField() const { return screen().rowText(16).substr(17, 20); }
};

std::string Field(const std::string& name) {
  return name + std::string(20 - name.size(), ' ');
}

// The name stands in yellow in its 20-column field, blanked first, so a longer name before it
// leaves no trace. (The keys it shares with the other viewers: tests/core/viewer_keys_test.cpp.)
TEST(Bestiary, WritesTheNameOverALongerOne) {
  Screenful b("key Right\nkey Left\nwait 1\n");
  EXPECT_EQ(b.open().kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(b.nameField(), Field("ROACHA"));
  EXPECT_EQ(b.screen().cell(16, 18).fg, 14);
  ExpectMarkOn(b.screen(), 16, 16, 17);
}

TEST(Bestiary, DrawsTheMenuBesideTwoFramedPanelsInSpanish) {
  Screenful b("key Left\nwait 1\n", 2);
  b.open();
  test::ExpectGolden("viewers", "bestiary_es.txt", b.screen().gridUtf8());
  const Screen& s = b.screen();
  const int bevel[8] = {0, 8, 7, 15, 15, 7, 8, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(s.pixel(k, 50), bevel[k]) << k;        // the left side
    EXPECT_EQ(s.pixel(200, 95 - k), bevel[k]) << k;  // the bottom
    EXPECT_EQ(s.pixel(159 - k, 50), bevel[k]) << k;  // the divider
    EXPECT_EQ(s.pixel(319 - k, 50), bevel[k]) << k;  // the right side
  }
  EXPECT_EQ(s.pixel(155, 90), 7);  // the second frame's bottom band over the divider's end
  EXPECT_EQ(s.pixel(80, 50), 0);
  EXPECT_EQ(s.pixel(240, 50), 0);
}

TEST(Bestiary, LeavesOnACleanScreen) {
  Screenful b("key Down\nkey Enter\nwait 1\n");
  ExpectReturned(b.open());
  EXPECT_EQ(b.screen().mode(), ScreenMode::High);
  EXPECT_EQ(b.screen().rowText(16), std::string(80, ' '));
}

// A key pressed with the Enter that opens a card is discarded before the description is typed,
// so every character sounds its cue, even with the script viewer's delay option off.
TEST(Bestiary, ShowsTheCardOfTheSelectedEnemy) {
  Screenful b("key Right\nkey Enter\nkey x\nwait 2\n");
  b.program.scriptDelay = 0;
  EXPECT_EQ(b.open().kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(b.screen().rowText(3).substr(5, 10), "RED ROACHA");
  EXPECT_EQ(b.screen().rowText(14).substr(0, 8), "text 521");
  EXPECT_EQ(TypingCues(b.program), 8);
}

TEST(Bestiary, KeepsTheEnemyAfterItsCard) {
  Screenful b("key Right\nkey Enter\nwait 2\nkey x\nwait 1\n");
  EXPECT_EQ(b.open().kind, ProgramEnd::Kind::HostStopped);
  const Screen& s = b.screen();
  EXPECT_EQ(b.nameField(), Field("RED ROACHA"));
  EXPECT_EQ(s.cell(16, 4).ch, 16);
  EXPECT_TRUE(s.rowText(14).starts_with("    BESTIARY:"));
  EXPECT_EQ(s.rowText(23), std::string(40, ' '));
  EXPECT_EQ(s.pixel(80, 50), 0);  // the picture is gone
  EXPECT_EQ(s.pixel(46, 50), 0);  // and its frame
  EXPECT_EQ(s.pixel(3, 50), 15);  // the bevel stays
  // The panels painted black take the card's name and statistics out of the grid too.
  for (int row = 1; row <= 12; ++row) EXPECT_EQ(s.rowText(row), std::string(40, ' ')) << row;
}

}  // namespace
}  // namespace qm::bestiary_test
