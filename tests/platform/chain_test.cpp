#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/chain.h"
#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm {
namespace {
namespace fs = std::filesystem;
using test::ExpectErrorReport;
using test::TestProgram;

void WriteModule(const test::GameFolder& folder, const std::string& name, fs::perms perms) {
  folder.write(name, "#!/bin/sh\nexit 0\n");
  fs::permissions(folder.path() / name, perms);
}

TEST(ChainTo, RefusesWhatItCannotStart) {
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"..\\X", "Bad file name: ..\\X"},
      {"a/b", "Bad file name: a/b"},
      {"DATA\\MAP-M.PBC", "Bad file name: DATA\\MAP-M.PBC"},
      {".", "Bad file name: ."},
      {"..", "Bad file name: .."},
      {"", "Bad file name: "},
      {std::string("MAP-M.PBC\0X", 11), "Bad file name: MAP-M.PBC"},
      {"MAP-Z.PBC", "File not found: MAP-Z.PBC"},
      {"PLAIN.PBC", "Cannot start module: PLAIN.PBC"},  // not executable
      {"DATA", "Cannot start module: DATA"},            // a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestProgram t("key Enter\n");
    WriteModule(t.folder, "MAP-M.PBC", fs::perms::owner_all);
    WriteModule(t.folder, "DATA/MAP-M.PBC", fs::perms::owner_all);
    WriteModule(t.folder, "PLAIN.PBC", fs::perms::owner_read | fs::perms::owner_write);
    auto r = t.run([&](Program& p) { ChainTo(p, c.name); });
    ExpectErrorReport(t, r, c.message);
    EXPECT_TRUE(t.host.startedModule().empty());
  }
}

TEST(ChainTo, HandsAnExecutableModuleToTheHost) {
  struct Case {
    std::string onDisk, asked, handed;
  };
  const Case cases[] = {
      {"MAP-M.PBC", "MAP-M.PBC", "MAP-M.PBC"},
      {"map-k.pbc", "MAP-K.PBC", "map-k.pbc"},  // copied from DOS media in lower case
  };
  for (const Case& c : cases) {
    TestProgram t;
    WriteModule(t.folder, c.onDisk, fs::perms::owner_all | fs::perms::group_exec);
    auto r = t.run([&](Program& p) { ChainTo(p, c.asked); });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.platformError);
    EXPECT_EQ(r.kind, ProgramEnd::Kind::HandOff);
    EXPECT_EQ(r.detail, c.handed);
    EXPECT_EQ(DescribeEnd(r), "chain " + c.handed);
  }
}

}  // namespace
}  // namespace qm
