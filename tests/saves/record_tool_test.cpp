// qmtool record: the records it composes for testers are the ones the program loads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "saves/load.h"
#include "saves/save_file.h"
#include "support/game_run.h"

namespace qm::record_tool_test {
namespace {

// Runs the tool inside the test's folder, so that a bare file name after --save, out.txt and
// err.txt all land there. The arguments go to the shell unquoted and are split at blanks.
int RunTool(const test::GameFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.path().string() + "' && '" QM_QMTOOL "' record " +
                              arguments + " >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  // system() returns a wait status, from which the exit code has to be extracted. A run that did
  // not exit normally gives -1, which matches neither 0 nor 1.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RecordTool, PutsARecordIntoASlotThatTheProgramLoads) {
  test::TestProgram t("wait 0.05\nkey Enter");
  ASSERT_EQ(RunTool(t.folder,
                    "--save KELD-SAV.DAT 3 flags=0-159 difficulty=1 mapCode=a "
                    "tallies=1,2,3,4,5 amount=999999 wideValue=241 digitOrder=87654321"),
            0)
      << t.folder.read("err.txt");
  ASSERT_EQ(t.run(BuildSlotSummaries).detail, "");
  // Flags 0-159 are 160 of 320, hence 50 %, and difficulty 1 adds the mark.
  EXPECT_EQ(t.program.slotSummary[3].caption, " 50 % (Hard)");
  EXPECT_EQ(t.program.slotSummary[1].saveLine, "E");
  t.program.menuChoice = 3;
  ASSERT_EQ(t.run(LoadSavedGame).detail, "");
  const GameState& g = t.program.game;
  EXPECT_EQ(g.progressFlags[159], 1);
  // The upper end of a flag range is included, so 160 is the first flag left clear.
  EXPECT_EQ(g.progressFlags[160], 0);
  EXPECT_EQ(g.tallies, (std::array<std::int16_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(g.amount, 999999.0f);
  EXPECT_EQ(g.wideValue, 241);
  EXPECT_EQ(g.digitOrder, "87654321");
  EXPECT_EQ(g.mapCode, "a");
  EXPECT_EQ(g.difficulty, 1);
  EXPECT_EQ(g.valueB, 4) << "fields not named keep a new game's values";
}

TEST(RecordTool, RefusesValuesOutsideTheirRanges) {
  test::GameFolder folder;
  for (const char* arguments :
       {"valueB=21", "flags=320", "tallies=1,2,3", "mapCode=@", "nosuch=1", "valueA=x",
        // 16-bit numbers: these would wrap round to 1 and 0, both within range.
        "valueA=65537", "tallies=1,2,3,4,65536"}) {
    // Exactly 1 is expected, because a shell that cannot find the tool returns 127, which must not
    // pass as a refusal.
    EXPECT_EQ(RunTool(folder, arguments), 1) << arguments;
    EXPECT_FALSE(folder.read("err.txt").empty()) << arguments;
  }
}

}  // namespace
}  // namespace qm::record_tool_test
