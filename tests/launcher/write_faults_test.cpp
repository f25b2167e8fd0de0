// Every file the program writes, under every fault a disk can have: a full disk at the first
// byte and part-way, a write that fails part-way, a write that fails as it is made durable, and
// a read-only game folder. Each ends in the platform's error report naming the file, with the
// old file whole and no temporary file left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/run.h"
#include "menus/menu_run.h"
#include "module/map_module.h"
#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "saves/hand_off_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::write_faults_test {
namespace {
namespace fs = std::filesystem;
using test::TestProgram;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kOldSaveFile = test::SaveFileOf({"E", test::UsedRecord(160), "E", "E", "E"});
const std::string kOldHandOff = "the hand-off file of an earlier run\r\n";

// The keys that bring the program to its main menu, in English.
const std::string kToTheMenu =
    "key 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait 1\n";

struct Writer {
  const char* what;
  std::string file;     // the file written, as the report names it
  bool saveFileBefore;  // whether KELD-SAV.DAT is there at the start
  std::string keys;     // the key script
  void (*operation)(Program&);
};

void ModuleSaves(Program& p) {
  ReadHandOffFile(p);
  SaveAtSavePoint(p, 'M');
}
void ModuleTravels(Program& p) {
  ReadHandOffFile(p);
  p.game.mapCode = "K";
  WriteHandOffFile(p);
}

const Writer kWriters[] = {
    {"the save file made at start", "KELD-SAV.DAT", false, "key 1\nwait 5\nkey Enter\n",
     ProgramMain},
    {"the save file after a copy", "KELD-SAV.DAT", true,
     kToTheMenu +
         "key Down\nwait 0.2\nkey C\nwait 0.2\nkey 4\nwait 0.2\nkey Y\nwait 2\nkey Enter\n",
     ProgramMain},
    {"the save file after a deletion", "KELD-SAV.DAT", true,
     kToTheMenu + "key Down\nwait 0.2\nkey Delete\nwait 0.2\nkey Y\nwait 2\nkey Enter\n",
     ProgramMain},
    {"the save file after a deletion refused", "KELD-SAV.DAT", true,
     kToTheMenu + "key Delete\nwait 0.2\nkey N\nwait 2\nkey Enter\n", ProgramMain},
    {"the hand-off file of a new game", "KELD.SWP", true,
     kToTheMenu + "key Enter\n" +
         [] {
           std::string keys;
           for (int i = 0; i < 40; ++i) keys += "wait 2\nkey Enter\n";
           return keys;
         }(),
     ProgramMain},
    {"the map module's save", "KELD-SAV.DAT", true, "wait 1\nkey Enter\n", ModuleSaves},
    {"the map module's hand-off", "KELD.SWP", true, "wait 1\nkey Enter\n", ModuleTravels},
};

struct Fault {
  const char* what;
  void (*inject)(Files&);
  std::string message;  // before the file's name, or around it
};

std::string ExpectedMessage(const Fault& f, const std::string& file) {
  if (f.message == "Permission denied: ") return f.message + file;
  if (f.message == "Disk full while writing ") return f.message + file;
  return "Cannot write " + file + ": " + f.message;
}

const Fault kFaults[] = {
    {"a full disk at the first byte", [](Files& f) { f.limitFurtherWrites(0); },
     "Disk full while writing "},
    {"a full disk part-way", [](Files& f) { f.limitFurtherWrites(7); }, "Disk full while writing "},
    {"a write failing part-way", [](Files& f) { f.limitFurtherWrites(9, EIO); },
     "Input/output error"},
    {"a write failing as it is made durable", [](Files& f) { f.failSyncs(EIO); },
     "Input/output error"},
    {"a read-only game folder", [](Files& f) { f.failOpensForWriting(EROFS); },
     "Permission denied: "},
};

TEST(WriteFaults, EveryWrittenFileUnderEveryFaultKeepsItsOldFile) {
  for (const Writer& w : kWriters) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(w.what) + ", " + f.what);
      TestProgram t(w.keys);
      {
        TestProgram lines;
        lines.program.game = test::SampleState();
        lines.program.language = 1;
        lines.program.menuChoice = 2;
        std::string handOff;
        for (const std::string& line : HandOffLines(lines.program)) handOff += line + "\r\n";
        if (w.operation != ProgramMain) t.folder.write("KELD.SWP", handOff);
      }
      if (w.operation == ProgramMain) t.folder.write("KELD.SWP", kOldHandOff);
      if (w.saveFileBefore) t.folder.write("KELD-SAV.DAT", kOldSaveFile);
      const std::string oldHandOff = t.folder.read("KELD.SWP");
      const std::vector<std::string> before = Entries(t.folder.path());
      f.inject(t.program.files);
      const RunResult r = t.run(w.operation);
      test::ExpectErrorReport(t, r, ExpectedMessage(f, w.file));
      EXPECT_EQ(Entries(t.folder.path()), before);
      if (w.saveFileBefore) {
        EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), kOldSaveFile);
      }
      EXPECT_EQ(t.folder.read("KELD.SWP"), oldHandOff);
    }
  }
}

// A hand-off file of the sample game for save slot `slot`.
std::string SampleHandOff(int slot) {
  TestProgram lines;
  lines.program.game = test::SampleState();
  lines.program.menuChoice = slot;
  std::string handOff;
  for (const std::string& line : HandOffLines(lines.program)) handOff += line + "\r\n";
  return handOff;
}

// A save file that is a folder is named as what it is, wherever the program meets it.
TEST(WriteFaults, ASaveFileThatIsAFolder) {
  for (const Writer& w : kWriters) {
    if (w.file != "KELD-SAV.DAT") continue;
    SCOPED_TRACE(w.what);
    // The front end meets it at once, as it builds the slot summaries.
    TestProgram t(w.operation == ProgramMain ? "key 1\nwait 5\nkey Enter\n" : w.keys);
    t.folder.write("KELD.SWP", SampleHandOff(2));
    fs::create_directory(t.folder.path() / "KELD-SAV.DAT");
    const RunResult r = t.run(w.operation);
    test::ExpectErrorReport(t, r, "Cannot open KELD-SAV.DAT: Is a directory");
    EXPECT_TRUE(fs::is_directory(t.folder.path() / "KELD-SAV.DAT"));
    EXPECT_EQ(Entries(t.folder.path()),
              (std::vector<std::string>{"DATA", "KELD-SAV.DAT", "KELD.SWP"}));
  }
}

// A save file near the 4 MB a file of the game may have stays readable: the module's save that
// would grow it past the limit is refused in the report, and the old file stays whole.
TEST(WriteFaults, ASaveNeverGrowsTheFilePastWhatCanBeRead) {
  TestProgram t("wait 1\nkey Enter\n");
  t.folder.write("KELD.SWP", SampleHandOff(1));
  std::string padding(4'194'266 - kOldSaveFile.size() - 2, 'x');
  const std::string old = kOldSaveFile + padding + "\r\n";
  ASSERT_EQ(old.size(), 4'194'266u);
  t.folder.write("KELD-SAV.DAT", old);
  const RunResult r = t.run(ModuleSaves);
  test::ExpectErrorReport(t, r,
                          "Cannot write KELD-SAV.DAT: it would pass the 4 MB limit of a game file");
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), old);
  EXPECT_EQ(Entries(t.folder.path()),
            (std::vector<std::string>{"DATA", "KELD-SAV.DAT", "KELD.SWP"}));
}

}  // namespace
}  // namespace qm::write_faults_test
