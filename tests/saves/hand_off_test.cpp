/*
 * Runs the hand-off to a map's module and checks both what it leaves in KELD.SWP and how the run
 * ends. The file holds 341 lines: 320 flags, then 21 further values. The failing runs pin down the
 * order of the steps: a bad map code stops the hand-off before the old file is touched, while a
 * missing module is reported only after the new file is written.
 */
#include "saves/hand_off.h"

#include "saves/hand_off_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/file_lines.h"
#include "platform/error_report_expect.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::hand_off_test {
namespace {
namespace fs = std::filesystem;
using test::FileLines;
using test::TestProgram;

// Writes a shell script that exits at once with 0, and gives its owner the right to execute it.
void WriteModule(const test::GameFolder& folder, const std::string& name) {
  folder.write(name, "#!/bin/sh\nexit 0\n");
  fs::permissions(folder.path() / name, fs::perms::owner_all);
}

// The sample game on map K, in hard mode.
GameState SomeState() {
  return test::SampleState([](GameState& g) {
    g.mapCode = "K";
    g.difficulty = 1;
  });
}

TEST(HandOff, WritesTheWholeStateThenStartsTheModuleOfItsMapCode) {
  TestProgram t("wait 1\n", 1, 2);
  WriteModule(t.folder, "MAP-K.PBC");
  // At 20402 bytes the old file is far longer than the new one, so overwriting it without
  // truncation would leave a tail of y's.
  t.folder.write("KELD.SWP", std::string(400, 'x') + "\r\n" + std::string(20000, 'y'));
  t.program.game = SomeState();
  t.program.menuChoice = 4;
  t.program.music.state = {2, 8, 200, Articulation::Legato, true};
  RunResult r = t.run(HandOffToGame);
  EXPECT_EQ(DescribeEnd(r), "chain MAP-K.PBC");
  // The first two values stay as they were; 200 goes back to 120, Legato to Normal and true to
  // false.
  EXPECT_EQ(t.program.music.state, (MusicState{2, 8, 120, Articulation::Normal, false}));

  const std::vector<std::string> lines = FileLines(t.folder.read("KELD.SWP"));
  ASSERT_EQ(lines.size(), 341u);         // the old file's lines are gone
  for (std::size_t i = 0; i < 320; ++i)  // the sample's flags 1, 8, 101, 201 and 320
    EXPECT_EQ(lines[i], i == 0 || i == 7 || i == 100 || i == 200 || i == 319 ? "1" : "0") << i + 1;
  const std::vector<std::string> rest(lines.begin() + 320, lines.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"3",    "0",        "98", "12", "50",     "2",  "4",
                                            "17",   "9",        "4",  "55", "123456", "77", "43",
                                            "3417", "12345678", "K",  "0",  "2",      "40", "1"}));
  EXPECT_EQ(lines, HandOffLines(t.program));
}

TEST(HandOff, WritesTheAmountAsAPlainWholeNumber) {
  // A float holds whole numbers up to 2^24 exactly, so the cast to long below loses nothing.
  for (float amount : {0.0f, 100.0f, 100000.0f, 999999.0f}) {
    TestProgram t;
    t.program.game = SomeState();
    t.program.game.amount = amount;
    // Index 331 is the twelfth value after the 320 flags, where the first test finds 123456.
    EXPECT_EQ(HandOffLines(t.program).at(331), std::to_string(static_cast<long>(amount)));
  }
}

TEST(HandOff, RefusesAMapCodeThatWouldLeaveTheCurrentFolder) {
  struct Case {
    std::string code, shown;
  };
  // Unprintable codes appear as ? in the message. The zero byte needs the counted constructor, as
  // a "\0" literal would make an empty string.
  const Case cases[] = {{"\\", "\\"},  {"/", "/"},   {".", "."}, {std::string(1, '\0'), "?"},
                        {"\x1b", "?"}, {"\x7f", "?"}};
  for (const auto& [code, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(code[0]));
    TestProgram t("key Enter\n");
    t.folder.write("KELD.SWP", "old\r\n");
    t.program.game = SomeState();
    t.program.game.mapCode = code;
    RunResult r = t.run(HandOffToGame);
    EXPECT_TRUE(r.platformError);
    EXPECT_EQ(r.detail, "Bad file name: MAP-" + shown + ".PBC");
    EXPECT_EQ(t.folder.read("KELD.SWP"), "old\r\n");  // nothing written
  }
}

TEST(HandOff, AMissingModuleEndsInTheErrorReportAfterTheFileIsWritten) {
  TestProgram t("key Enter\n");
  t.program.game = SomeState();
  RunResult r = t.run(HandOffToGame);
  test::ExpectErrorReport(t, r, "File not found: MAP-K.PBC");
  EXPECT_EQ(FileLines(t.folder.read("KELD.SWP")).size(), 341u);
}

}  // namespace
}  // namespace qm::hand_off_test
