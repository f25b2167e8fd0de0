// The whole program from the main menu's save files to the hand-off: a new game with its
// introduction, a used slot loaded and handed over, a tampered one refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/file_lines.h"
#include "launcher/run.h"
#include "platform/cp437.h"
#include "saves/hand_off.h"
#include "saves/record.h"
#include "saves/save_records.h"
#include "viewers/screen_probe.h"

namespace qm::load_path_test {
namespace {
namespace fs = std::filesystem;
using test::FileLines;
using test::ProbeRun;
using test::SaveFileOf;

// What differs between the languages for the script: the number is the key pressed at the language
// prompt and also the value expected in the hand-off file, the name picks the golden file, and the
// other two are screen texts to wait for.
struct Language {
  int number;
  std::string name, pressEnter, chooseOption;
};
const Language kEnglish{1, "en", "PRESS ENTER", "Choose your option:"};
const Language kSpanish{2, "es", "PRESIONE ENTER", "Elija su opción:"};

// From the language prompt to save file `slot` opened from the menu.
std::string OpenSlot(const Language& l, int slot) {
  std::string keys = "key " + std::to_string(l.number) + "\nwait 0.5\nkey Escape\nuntil \"" +
                     l.pressEnter + "\"\nwait 0.5\nkey Enter\nuntil \"" + l.chooseOption +
                     "\"\nwait 0.5\n";
  // The cursor starts on slot 1, so slot 3 takes two Downs.
  for (int n = 1; n < slot; ++n) keys += "key Down\n";
  return keys + "key Enter\n";
}

// Used both for the number of keys sent and for the number of recorded screens compared, so the
// two stay in step.
constexpr int kIntroductionPages = 16;

// A key for each page of the introduction, once it has been typed out.
std::string IntroductionKeys() {
  std::string keys;
  for (int page = 0; page < kIntroductionPages; ++page) keys += "wait 5\nkey Enter\n";
  return keys;
}

// A run of the whole program in its own folder, with a startable module for each of the two maps
// these tests hand off to. The modules must be there before runAll.
struct WholeRun : ProbeRun {
  explicit WholeRun(const std::string& keys, std::uint32_t seed = 3)
      : ProbeRun(keys + "wait 1\n", {}, 1, seed) {
    for (const char* module : {"MAP-M.PBC", "MAP-K.PBC"}) {
      folder.write(module, "#!/bin/sh\nexit 0\n");
      fs::permissions(folder.path() / module, fs::perms::owner_all);
    }
  }
  RunResult runAll() { return run(ProgramMain); }
};

bool DistinctDigits(const std::string& s, const std::string& pool) {
  // The set drops repeats, so "1231" leaves three characters of four and fails. An empty string
  // passes, which is why the callers check the length as well.
  std::set<char> seen(s.begin(), s.end());
  if (seen.size() != s.size()) return false;
  for (char c : s) {
    if (pool.find(c) == std::string::npos) return false;
  }
  return true;
}

TEST(LoadPath, AnEmptySlotPlaysTheIntroductionAndHandsOverANewGame) {
  // Numbers within 43 to 98 that a new game must not draw; 42 of the 56 remain.
  const std::set<int> excluded = {45, 49, 50, 51, 59, 60, 69, 70, 75, 79, 80, 89, 90, 94};
  for (const Language& language : {kEnglish, kSpanish}) {
    SCOPED_TRACE(language.name);
    WholeRun t(OpenSlot(language, 3) + IntroductionKeys());
    // These 3500 bytes are longer than the new file's 341 short lines, so anything left of the old
    // text would show up below.
    t.folder.write("KELD.SWP", std::string(500 * 7, 'x'));  // an old hand-off file
    RunResult r = t.runAll();
    EXPECT_EQ(DescribeEnd(r), "chain MAP-M.PBC");

    // Each page waited for its key with the page typed out in full beside its speaker.
    const auto& keyScreens = t.host.keyScreens;
    ASSERT_GE(keyScreens.size(), static_cast<std::size_t>(kIntroductionPages));
    std::ostringstream pages;
    // The screens of the prompts and the menu come first in the list; the last sixteen belong to
    // the introduction.
    for (std::size_t i = keyScreens.size() - kIntroductionPages; i < keyScreens.size(); ++i) {
      const Screen& s = keyScreens[i];
      pages << "portrait background " << int{s.pixel(1, 1)} << "\n";
      // (Column 40 holds the blinking page-break triangle, shown or not by the moment of the key.)
      for (int row = 1; row <= 3; ++row) {
        pages << "|" << Utf8FromCp437(s.rowText(row).substr(0, 39)) << "|\n";
      }
    }
    pages << "typing cues " << test::TypingCues(t.program) << "\n";
    test::ExpectGolden("launcher", "introduction-" + language.name + ".txt", pages.str());

    const std::vector<std::string> lines = FileLines(t.folder.read("KELD.SWP"));
    ASSERT_EQ(lines.size(), 341u);
    EXPECT_EQ(lines[0], "1");
    // The loop counts lines of the file from 1, the vector from 0. The first 320 lines are the
    // progress flags, so a new game starts with the first flag set and the others clear.
    for (int line = 2; line <= 325; ++line)
      EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], "0") << line;
    EXPECT_EQ(lines[325], std::to_string(language.number));
    EXPECT_EQ(lines[326], "3");
    const std::vector<std::string> fixed(lines.begin() + 327, lines.begin() + 333);
    EXPECT_EQ(fixed, (std::vector<std::string>{"1", "4", "4", "0", "100", "30"}));
    // The next three values are drawn at random, so the test checks their rules and not fixed
    // numbers.
    const int pick = std::stoi(lines[333]);
    EXPECT_TRUE(pick >= 43 && pick <= 98 && !excluded.count(pick)) << pick;
    EXPECT_EQ(lines[334].size(), 4u);
    EXPECT_TRUE(DistinctDigits(lines[334], "123456789")) << lines[334];
    EXPECT_EQ(lines[335].size(), 8u);
    // Eight different digits out of eight: the value is some order of 1 to 8.
    EXPECT_TRUE(DistinctDigits(lines[335], "12345678")) << lines[335];
    const std::vector<std::string> last(lines.begin() + 336, lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{"M", "0", "2", "40", "5"}));
  }
}

// The sample game on a map, in hard mode.
GameState UsedState(const std::string& mapCode) {
  return test::SampleState([&mapCode](GameState& g) {
    g.mapCode = mapCode;
    g.difficulty = 1;
  });
}

std::string SaveFile(const std::string& slot2) {
  return SaveFileOf({"E", slot2, "E", "E", "E"});
}

// Two maps show that the module's name follows the map code in the record. The script has no keys
// for the introduction, since a loaded game goes straight to the hand-off.
TEST(LoadPath, AUsedSlotHandsOverExactlyTheValuesWritten) {
  for (const std::string map : {"M", "K"}) {
    SCOPED_TRACE(map);
    const GameState state = UsedState(map);
    WholeRun t(OpenSlot(kSpanish, 2));
    t.folder.write("KELD-SAV.DAT", SaveFile(ComposeSaveRecord(state)));
    RunResult r = t.runAll();
    EXPECT_EQ(DescribeEnd(r), "chain MAP-" + map + ".PBC");
    // The whole state is compared, so a field lost between writing the record and reading it back
    // fails here.
    EXPECT_EQ(t.program.game, state);

    const std::vector<std::string> lines = FileLines(t.folder.read("KELD.SWP"));
    ASSERT_EQ(lines.size(), 341u);
    for (int i = 0; i < 320; ++i) {
      EXPECT_EQ(lines[static_cast<std::size_t>(i)],
                state.progressFlags[static_cast<std::size_t>(i)] ? "1" : "0")
          << i + 1;
    }
    // The 21 lines after the flags. The sixth and seventh are the language and the slot, both 2
    // here; the map code is fifth from the end, and the last line is 1 where a new game has 5.
    const std::vector<std::string> rest(lines.begin() + 320, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "3",      "0",  "98", "12",   "50",       "2", "2", "17", "9",  "4", "55",
                        "123456", "77", "43", "3417", "12345678", map, "0", "2",  "40", "1"}));
  }
}

TEST(LoadPath, ATamperedSlotEndsOnTheFatalScreenAndHandsNothingOver) {
  std::string record = ComposeSaveRecord(UsedState("M"));
  // As 18 is a valid value too, a range check alone would let it through; the record as a whole
  // has to show the change.
  record[51] = static_cast<char>(record[51] + 1);  // valueA 17 becomes 18, still in its range
  // The added Enter answers the error screen, so the run can reach its own end.
  WholeRun t(OpenSlot(kEnglish, 2) + "wait 1\nkey Enter\n");
  t.folder.write("KELD-SAV.DAT", SaveFile(record));
  RunResult r = t.runAll();
  EXPECT_EQ(DescribeEnd(r), "end");
  EXPECT_TRUE(t.program.display.screen.showsText("An error occured while loading KELD-SAV.DAT"));
  // The folder had no hand-off file before, so none may appear once the slot is refused.
  EXPECT_FALSE(t.folder.exists("KELD.SWP"));
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), SaveFile(record));
}

}  // namespace
}  // namespace qm::load_path_test
