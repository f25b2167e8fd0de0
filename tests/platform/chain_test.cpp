/*
 * Checks ChainTo, which passes control from a running program to another program file in the game
 * folder. One test gives it names and files it must refuse and compares the resulting error report
 * with the expected message. The other gives it startable files and checks that the run ends as a
 * hand-off carrying the file's name. The files are built in a temporary game folder before ChainTo
 * runs inside the test program, because the outcome depends on their bytes and permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/chain.h"
#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm::chain_test {
namespace {
namespace fs = std::filesystem;
using test::ExpectErrorReport;
using test::TestProgram;

// The permissions replace the file's whole mode, so a caller that leaves out the execute bits gets
// a script that is sound but cannot be started.
void WriteModule(const test::GameFolder& folder, const std::string& name, fs::perms perms) {
  folder.write(name, "#!/bin/sh\nexit 0\n");
  fs::permissions(folder.path() / name, perms);
}

TEST(ChainTo, RefusesWhatItCannotStart) {
  struct Case {
    std::string name;
    std::string message;
  };
  // The name with a NUL in it is built with its length, 9 + 1 + 1 = 11, or the string would end at
  // the NUL and name a good module. The messages for CUT.PBC and PAGE.PBC stop before the size
  // that a whole program would need.
  const Case cases[] = {
      {"..\\X", "Bad file name: ..\\X"},
      {"a/b", "Bad file name: a/b"},
      {"DATA\\MAP-M.PBC", "Bad file name: DATA\\MAP-M.PBC"},
      {".", "Bad file name: ."},
      {"..", "Bad file name: .."},
      {"", "Bad file name: "},
      {std::string("MAP-M.PBC\0X", 11), "Bad file name: MAP-M.PBC"},
      {"MAP-Z.PBC", "File not found: MAP-Z.PBC"},
      {"PLAIN.PBC", "Cannot start module PLAIN.PBC: not executable (Permission denied)"},
      {"DATA", "Cannot start module DATA: a folder, not a program"},
      {"TEXT.PBC", "Cannot start module TEXT.PBC: not a program this system can start"},
      {"EMPTY.PBC", "Cannot start module EMPTY.PBC: not a program this system can start"},
      {"NOSHELL.PBC",
       "Cannot start module NOSHELL.PBC: its interpreter /nonexistent/sh is missing"},
      {"BARE.PBC", "Cannot start module BARE.PBC: a script that names no interpreter"},
      {"OTHER.PBC", "Cannot start module OTHER.PBC: a program for another kind of machine"},
      {"FIFO.PBC", "Cannot start module FIFO.PBC: not a regular file"},
      {"DIRSHELL.PBC", "Cannot start module DIRSHELL.PBC: its interpreter /tmp is a folder"},
      {"CUT.PBC", "Cannot start module CUT.PBC: a program cut short (64 bytes of at least"},
      {"PAGE.PBC", "Cannot start module PAGE.PBC: a program cut short (4096 bytes of at least"},
  };
  // This very program cut to its 64-byte header, and cut to its first page.
  const std::string self = [] {
    // On Linux this path opens the running executable, which gives real program bytes for this
    // machine without a stored sample.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // With 4096 bytes or fewer, the one-page cut below would be the whole program and no longer a
  // cut one.
  ASSERT_GT(self.size(), 4096u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestProgram t("key Enter\n");
    // Good modules stand both here and in DATA, so the names with a path or a NUL are refused for
    // their form and not because the file is missing.
    WriteModule(t.folder, "MAP-M.PBC", fs::perms::owner_all);
    WriteModule(t.folder, "DATA/MAP-M.PBC", fs::perms::owner_all);
    WriteModule(t.folder, "PLAIN.PBC", fs::perms::owner_read | fs::perms::owner_write);
    // Sets the execute permission on files with chosen bytes, so that a refusal comes from the
    // content and not from the mode as with PLAIN.PBC.
    auto writeExecutable = [&](const std::string& name, const std::string& bytes) {
      t.folder.write(name, bytes);
      fs::permissions(t.folder.path() / name, fs::perms::owner_all);
    };
    writeExecutable("TEXT.PBC", "10 PRINT \"HELLO\"\r\n");
    writeExecutable("EMPTY.PBC", "");
    writeExecutable("NOSHELL.PBC", "#!/nonexistent/sh\nexit 0\n");
    writeExecutable("BARE.PBC", "#!  \nexit 0\n");
    // An ELF header for a 32-bit big-endian machine of another kind (68000).
    writeExecutable("OTHER.PBC", std::string("\x7f"
                                             "ELF\x01\x02\x01",
                                             7) +
                                     std::string(11, '\0') + std::string("\x00\x04", 2) +
                                     std::string(40, '\0'));
    ::mkfifo((t.folder.path() / "FIFO.PBC").c_str(), 0755);
    writeExecutable("DIRSHELL.PBC", "#!/tmp\nexit 0\n");
    writeExecutable("CUT.PBC", self.substr(0, 64));
    writeExecutable("PAGE.PBC", self.substr(0, 4096));
    auto r = t.run([&](Program& p) { ChainTo(p, c.name); });
    ExpectErrorReport(t, r, c.message);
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
    // The same kind of script that was refused without execute permission as PLAIN.PBC is accepted
    // here with it.
    WriteModule(t.folder, c.onDisk, fs::perms::owner_all | fs::perms::group_exec);
    auto r = t.run([&](Program& p) { ChainTo(p, c.asked); });
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.platformError);
    EXPECT_EQ(r.kind, ProgramEnd::Kind::HandOff);
    // The detail holds the name as it is on disk: asking for MAP-K.PBC finds map-k.pbc and hands
    // over the lower-case form, which a case-sensitive file system needs.
    EXPECT_EQ(r.detail, c.handed);
    EXPECT_EQ(DescribeEnd(r), "chain " + c.handed);
  }
  // A whole program of this machine passes the check (a copy of the map module).
  TestProgram t;
  // The copy takes the file's permissions along with its contents, so no separate step makes it
  // executable.
  fs::copy_file(fs::path(QM_GAME_DIR) / "quillmarch-map", t.folder.path() / "MAP-M.PBC");
  auto r = t.run([](Program& p) { ChainTo(p, "MAP-M.PBC"); });
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HandOff) << r.detail;
  EXPECT_FALSE(r.platformError) << r.detail;
}

}  // namespace
}  // namespace qm::chain_test
