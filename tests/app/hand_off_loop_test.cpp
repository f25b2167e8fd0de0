// The programs' one loop: a program runs, ends, and hands its module to the host's starter; the
// seed as the command line and the page read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/hand_off_loop.h"
#include "platform/host/headless_host.h"
#include "saves/record.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::hand_off_loop_test {
namespace {
namespace fs = std::filesystem;

// A starter that keeps what the loop told it, refuses modules when asked to, and runs in this
// process the modules it is given leave to (at most `runsHere` of them).
class RecordingStarter final : public ModuleStarter {
 public:
  std::string refusal;
  int runsHere = 0;
  mutable std::vector<std::string> checked;
  std::vector<std::string> ends, started;

  std::string whyNotStartable(const fs::path& file) const override {
    checked.push_back(file.filename().string());
    return refusal;
  }
  void ended(const RunResult& result) override { ends.push_back(DescribeEnd(result)); }
  std::optional<std::string> start(const std::string& module, int& status) override {
    started.push_back(module);
    if (runsHere-- > 0) return module;
    status = 7;
    return std::nullopt;
  }
};

// A game folder whose file 1 holds a saved game on map M, and the programs' names.
void PrepareFolder(const test::GameFolder& folder) {
  GameState saved = test::SampleState();
  saved.progressFlags[319] = 0;  // a tale not yet finished, which the module opens on its map
  folder.write("KELD-SAV.DAT", ComposeSaveRecord(saved) + "\r\nE\r\nE\r\nE\r\nE\r\n");
  for (const std::string name : {"quillmarch", "MAP-M.PBC"}) {
    folder.write(name, "#!/bin/sh\nexit 0\n");
    fs::permissions(folder.path() / name, fs::perms::owner_all);
  }
}

// The front end to the menu in English, file 1 opened; then the map module's Escape, and yes
// to its question.
constexpr const char* kOpenFileThenEscape =
    "key 1\nuntil \"PRESS ENTER\" 30\nwait 0.5\nkey Enter\nwait 1\nkey Enter\n"
    "until \"Esc\" 20\nwait 0.5\nkey Escape\nwait 0.5\nkey Y\nwait 1\n";

struct LoopRun {
  int status;
  RecordingStarter starter;
};

LoopRun RunLoop(const std::string& program, int runsHere, const std::string& refusal = "") {
  test::GameFolder folder;
  PrepareFolder(folder);
  HeadlessHost host({kOpenFileThenEscape, {}, {}});
  LoopRun run{0, {}};
  run.starter.runsHere = runsHere;
  run.starter.refusal = refusal;
  RunOptions options;
  options.gameDir = folder.path();
  options.seed = 1;
  run.status = RunAndHandOff(host, options, program, run.starter);
  return run;
}

TEST(RunAndHandOff, RunsEachModuleTheStarterKeepsHere) {
  const LoopRun run = RunLoop("quillmarch", 1);
  EXPECT_EQ(run.starter.ends, (std::vector<std::string>{"chain MAP-M.PBC", "chain quillmarch"}));
  EXPECT_EQ(run.starter.checked, (std::vector<std::string>{"MAP-M.PBC", "quillmarch"}));
  EXPECT_EQ(run.starter.started, (std::vector<std::string>{"MAP-M.PBC", "quillmarch"}));
  EXPECT_EQ(run.status, 7);  // the starter's, once the process is done
}

TEST(RunAndHandOff, AModuleTheHostCannotStartIsTheErrorReport) {
  const LoopRun run = RunLoop("quillmarch", 1, "not for this machine");
  ASSERT_EQ(run.starter.ends.size(), 1u);
  EXPECT_EQ(run.starter.ends[0], "error Cannot start module MAP-M.PBC: not for this machine");
  EXPECT_TRUE(run.starter.started.empty());
  EXPECT_EQ(run.status, 1);
}

TEST(RunAndHandOff, ANameOfNoProgramFailsAtOnce) {
  const LoopRun run = RunLoop("MAP-Z.PBC", 0);
  EXPECT_EQ(run.starter.ends, (std::vector<std::string>{"failed no such module: MAP-Z.PBC"}));
  EXPECT_EQ(run.status, 1);
}

TEST(ParseSeed, TakesAWholeNumberThatFitsThirtyTwoBits) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"0", 0u},
      {"1", 1u},
      {"4294967295", 4294967295u},
      {"4294967296", {}},
      {"99999999999999999999", {}},
      {"-1", {}},
      {"+1", {}},
      {"", {}},
      {" 1", {}},
      {"1 ", {}},
      {"0x10", {}},
      {"1e3", {}},
  };
  for (const auto& [text, seed] : cases) EXPECT_EQ(ParseSeed(text), seed) << text;
  EXPECT_EQ(SeedFault("?seed=", "4294967296"),
            "?seed= is a whole number from 0 to 4294967295, not 4294967296");
}

}  // namespace
}  // namespace qm::hand_off_loop_test
