#include "module/map_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/unlock_codes.h"
#include "launcher/file_lines.h"
#include "module/story.h"
#include "platform/cp437.h"
#include "saves/hand_off_file.h"
#include "saves/load.h"
#include "saves/record.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::map_module_test {
namespace {
namespace fs = std::filesystem;
using test::FileLines;
using test::GameFolder;
using test::TestProgram;

// The programs a module hands control to, as files the headless host may name.
void WritePrograms(const GameFolder& folder) {
  for (const std::string name : {"quillmarch", "MAP-A.PBC", "MAP-C.PBC", "MAP-M.PBC"}) {
    folder.write(name, "#!/bin/sh\nexit 0\n");
    fs::permissions(folder.path() / name, fs::perms::owner_all);
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The hand-off file the front end writes for a state, in a slot and a language.
std::string HandOffFile(const GameState& g, int slot, int language) {
  TestProgram t("", 1, language);
  t.program.game = g;
  t.program.menuChoice = slot;
  return Joined(HandOffLines(t.program));
}

TEST(MapModule, KnowsItsMapFromItsFileName) {
  EXPECT_EQ(MapCodeOfModule("MAP-C.PBC"), 'C');
  EXPECT_EQ(MapCodeOfModule("./game/MAP-O.PBC"), 'O');
  EXPECT_EQ(MapCodeOfModule("map-a.pbc"), 'A');
  for (const char* name : {"MAP-P.PBC", "MAP-CC.PBC", "quillmarch-map", "MAP-C.EXE", ""})
    EXPECT_EQ(MapCodeOfModule(name), 0) << name;
}

// A hand-off file one step outside what the front end writes: refused with the line named in
// both languages, and nothing written.
struct Refusal {
  int line;  // 0: the file is missing; -1: one line short
  std::string value;
  std::string named;  // what the English message says
};

class HandOffRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(HandOffRefusal, IsRefusedNamingTheLineAndWritesNothing) {
  const Refusal& r = GetParam();
  GameFolder folder;
  WritePrograms(folder);
  std::vector<std::string> lines = FileLines(HandOffFile(test::SampleState(), 2, 1));
  if (r.line > 0) lines[static_cast<std::size_t>(r.line - 1)] = r.value;
  if (r.line == -1) lines.pop_back();
  if (r.line != 0) folder.write("KELD.SWP", Joined(lines));
  const std::string save = "E\r\nE\r\nE\r\nE\r\nE\r\n";
  folder.write("KELD-SAV.DAT", save);
  const std::string before = r.line != 0 ? folder.read("KELD.SWP") : "";

  test::GameRun run = test::RunModule(folder, 'M', "wait 1\nkey Enter\n");
  EXPECT_EQ(run.result.status, 1);
  ASSERT_TRUE(run.result.platformError) << run.endLine;
  EXPECT_NE(run.result.detail.find(r.named), std::string::npos) << run.result.detail;
  const std::string english = run.result.detail.substr(0, run.result.detail.find('\n'));
  const std::string spanish = run.result.detail.substr(run.result.detail.find('\n') + 1);
  EXPECT_NE(english.find("KELD.SWP"), std::string::npos);
  EXPECT_NE(spanish.find("KELD.SWP"), std::string::npos);
  // Each language on its own line of the report.
  EXPECT_TRUE(run.screen.showsText(english.substr(0, 40)));
  EXPECT_TRUE(run.screen.showsText(spanish.substr(0, 40)));
  EXPECT_EQ(folder.read("KELD-SAV.DAT"), save);
  EXPECT_EQ(r.line != 0 ? folder.read("KELD.SWP") : "", before);
  EXPECT_FALSE(folder.exists("DATA/EXTRAS.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    OnePastEveryRange, HandOffRefusal,
    ::testing::Values(Refusal{0, "", "missing"}, Refusal{-1, "", "ends at line 340"},
                      Refusal{1, "2", "line 1 "}, Refusal{320, "-1", "line 320 "},
                      Refusal{321, "100", "line 321 "}, Refusal{325, "x", "line 325 "},
                      Refusal{326, "3", "line 326 "}, Refusal{326, "0", "line 326 "},
                      Refusal{327, "6", "line 327 "}, Refusal{327, "0", "line 327 "},
                      Refusal{328, "0", "line 328 "}, Refusal{328, "101", "line 328 "},
                      Refusal{329, "21", "line 329 "}, Refusal{330, "12", "line 330 "},
                      Refusal{331, "100", "line 331 "}, Refusal{332, "1000000", "line 332 "},
                      Refusal{332, " 100", "line 332 "}, Refusal{333, "242", "line 333 "},
                      Refusal{334, "101", "line 334 "}, Refusal{335, "9899", "line 335 "},
                      Refusal{335, "1211", "line 335 "}, Refusal{336, "88123456", "line 336 "},
                      Refusal{336, "1234567", "line 336 "}, Refusal{337, "@", "line 337 "},
                      Refusal{337, "", "line 337 "}, Refusal{338, "1", "line 338 "},
                      Refusal{339, "3", "line 339 "}, Refusal{340, "41", "line 340 "},
                      Refusal{341, "10", "line 341 "},
                      // Each value has one way to be written: no leading zero, no "-0".
                      Refusal{1, "00001", "line 1 "}, Refusal{338, "-0", "line 338 "},
                      Refusal{326, "01", "line 326 "},
                      Refusal{337, "\x7f",
                              "is not one character of code 65 to 255 other than 127."}));

// A state drawn at random within every range the save record carries.
GameState RandomState(std::mt19937& random) {
  auto pick = [&](int lowest, int highest) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(lowest, highest)(random));
  };
  GameState g;
  for (auto& flag : g.progressFlags) flag = pick(0, 1);
  for (auto& tally : g.tallies) tally = pick(0, 99);
  g.valueA = pick(1, 100);
  g.valueB = pick(1, 20);
  g.valueC = pick(1, 11);
  g.valueD = pick(0, 99);
  g.amount = static_cast<float>(std::uniform_int_distribution<int>(0, 999999)(random));
  g.wideValue = pick(0, 241);
  g.randomPick = pick(1, 100);
  g.digitCode = static_cast<std::int16_t>(pick(12, 98) * 100 + pick(12, 98));
  g.digitOrder.clear();
  for (int i = 0; i < 4; ++i) g.digitOrder += std::to_string(pick(12, 87));
  g.mapCode = std::string(1, static_cast<char>(pick('A', 'O')));
  g.entryValue = 40;
  g.difficulty = pick(0, 9);
  return g;
}

// Module, save file, front end, hand-off file, module: every value comes back, and the save
// changes no progress flag and puts the module's own map in the record.
TEST(MapModule, StatesSurviveTheWholeRoundTrip) {
  std::mt19937 random(2026);
  for (int trial = 0; trial < 40; ++trial) {
    GameState start = RandomState(random);
    if (trial == 0) start.progressFlags.fill(1);  // nothing left to set
    const int slot = 1 + trial % 5;
    const int language = 1 + trial % 2;
    TestProgram module("", 1, 1);
    module.folder.write("KELD.SWP", HandOffFile(start, slot, language));
    module.folder.write("KELD-SAV.DAT", "E\r\nX\r\nE\r\nE\r\nE\r\nsixth line\r\n");
    ASSERT_EQ(DescribeEnd(module.run(ReadHandOffFile)), "end");
    EXPECT_EQ(module.program.game, start) << "trial " << trial;
    EXPECT_EQ(module.program.menuChoice, slot);
    EXPECT_EQ(module.program.language, language);
    ASSERT_EQ(DescribeEnd(module.run([](Program& p) { SaveAtSavePoint(p, 'K'); })), "end");

    GameState expected = start;
    expected.mapCode = "K";
    const std::vector<std::string> saved = FileLines(module.folder.read("KELD-SAV.DAT"));
    ASSERT_EQ(saved.size(), 6u);
    for (int s = 1; s <= 5; ++s) {
      if (s == slot) continue;
      EXPECT_EQ(saved[static_cast<std::size_t>(s - 1)], s == 2 ? "X" : "E");
    }
    EXPECT_EQ(saved[5], "sixth line");

    TestProgram frontEnd("", 1, language);
    frontEnd.folder.write("KELD-SAV.DAT", module.folder.read("KELD-SAV.DAT"));
    frontEnd.program.menuChoice = slot;
    ASSERT_EQ(DescribeEnd(frontEnd.run(LoadSavedGame)), "end") << "trial " << trial;
    EXPECT_EQ(frontEnd.program.game, expected) << "trial " << trial;

    TestProgram again("", 1, 1);
    again.folder.write("KELD.SWP", Joined(HandOffLines(frontEnd.program)));
    ASSERT_EQ(DescribeEnd(again.run(ReadHandOffFile)), "end");
    EXPECT_EQ(again.program.game, expected);
    EXPECT_EQ(again.program.menuChoice, slot);
    EXPECT_EQ(again.program.language, language);
  }
}

// The keys that take the front end from its start to the main menu in a language, then open
// file `slot`.
std::string OpenFileKeys(int language, int slot) {
  std::string keys =
      language == 1 ? "key 1\nuntil \"PRESS ENTER\" 30\n" : "key 2\nuntil \"PRESIONE ENTER\" 30\n";
  keys += "wait 0.5\nkey Enter\nwait 1\n";
  for (int i = 1; i < slot; ++i) keys += "key Down\n";
  keys += "key Enter\n";
  // The new game's introduction: a key for each page break and one at its end.
  for (int i = 0; i < 20; ++i) keys += "wait 4\nkey Space\n";
  return keys;
}

struct Cycle {
  int language;
  int slot;
  bool hard;  // the slot holds a game in hard mode before it is opened
};

class WholeCycle : public ::testing::TestWithParam<Cycle> {};

// Front end, module, a save that keeps the player in the game, the question before leaving, the
// front end again, and the saved game opened: two programs in one game folder, each run as the
// other hands off to it.
TEST_P(WholeCycle, FromTheFrontEndToTheMapsAndBack) {
  const Cycle& c = GetParam();
  GameFolder folder;
  WritePrograms(folder);
  std::vector<std::string> slots = {"E", "E", "E", "E", "E"};
  if (c.hard) {
    GameState hard = test::SampleState();
    hard.mapCode = "M";
    hard.difficulty = 1;
    hard.progressFlags[319] = 0;  // a tale not yet finished
    slots[static_cast<std::size_t>(c.slot - 1)] = ComposeSaveRecord(hard);
  }
  slots[4] = "X";  // another slot, which no step may change
  folder.write("KELD-SAV.DAT", Joined(slots));

  test::GameRun run = test::RunGame(folder, OpenFileKeys(c.language, c.slot));
  ASSERT_EQ(run.endLine, "chain MAP-M.PBC");
  const std::vector<std::string> first = FileLines(folder.read("KELD.SWP"));
  ASSERT_EQ(first.size(), 341u);
  EXPECT_EQ(first[325], std::to_string(c.language));
  EXPECT_EQ(first[326], std::to_string(c.slot));

  // S saves and the player walks on; Escape asks first, and "no" stays.
  const std::string yes = c.language == 1 ? "Y" : "S";
  run = test::RunModule(folder, 'M',
                        "wait 0.5\nkey S\nwait 1\nkey Escape\n"
                        "wait 0.5\nkey N\nwait 0.5\nkey Escape\nwait 0.5\nkey " +
                            yes + "\n");
  ASSERT_EQ(run.endLine, "chain quillmarch");
  const std::vector<std::string> saved = FileLines(folder.read("KELD-SAV.DAT"));
  ASSERT_EQ(saved.size(), 5u);
  for (int s = 1; s <= 5; ++s) {
    if (s == c.slot) continue;
    EXPECT_EQ(saved[static_cast<std::size_t>(s - 1)], slots[static_cast<std::size_t>(s - 1)]);
  }
  const std::string& record = saved[static_cast<std::size_t>(c.slot - 1)];
  ASSERT_EQ(record.size(), 73u);
  EXPECT_EQ(record[72], c.hard ? '1' : '5');
  EXPECT_EQ(record[66], 'M');

  // The menu shows the slot as used, with its completion in yellow: the save set no flag.
  const std::string toMenu = OpenFileKeys(c.language, c.slot);
  run = test::RunGame(folder, toMenu.substr(0, toMenu.find("key Enter\n", toMenu.find("wait 1"))));
  const int row = 16 + c.slot;
  const long flags = std::count(first.begin(), first.begin() + 320, "1");
  const std::string percent = std::to_string(flags * 100 / 320);
  EXPECT_EQ(run.screen.rowText(row).substr(14, 5),
            std::string(3 - percent.size(), ' ') + percent + " %")
      << run.screen.rowText(row);
  EXPECT_EQ(run.screen.cell(row, 17).fg, 14);
  EXPECT_EQ(run.screen.rowText(row).find("(Hard)") != std::string::npos ||
                run.screen.rowText(row).find(Cp437("(Difícil)")) != std::string::npos,
            c.hard);

  // Opening it hands off to the map it was saved on, with the state it had and one save more
  // in the third tally.
  run = test::RunGame(folder, toMenu);
  ASSERT_EQ(run.endLine, "chain MAP-M.PBC");
  std::vector<std::string> expected = first;
  expected[322] = std::to_string(std::stoi(first[322]) + 1);
  EXPECT_EQ(FileLines(folder.read("KELD.SWP")), expected);
}

// What qmtool prints for its arguments.
std::string Qmtool(const std::string& arguments) {
  FILE* pipe = ::popen((std::string("'") + QM_QMTOOL + "' " + arguments).c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << arguments;
  return out;
}

// The route's script with a grid taken just before the line that starts with `mark`.
void GridBefore(std::string& script, const std::string& mark, const std::string& grid) {
  const std::size_t at = script.find("\n" + mark);
  ASSERT_NE(at, std::string::npos) << mark;
  script.insert(at + 1, "grid " + grid + "\n");
}

std::string HelpRow(const GameFolder& folder, const std::string& grid) {
  const std::string text = folder.read("shots/" + grid);
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '\n') --end;
  return text.substr(text.rfind('\n', end - 1) + 1, end - text.rfind('\n', end - 1) - 1);
}

// A new game from the front end, then qmtool's route in MAP-M.PBC: every place, every passage,
// a save at each save point, the closing screen, and back to the front end, whose menu shows the
// slot finished. The extras open one by one as their deeds are done. Opened again, the finished
// game offers hard mode; its ending opens the last extra, and with it passage 516.
TEST(MapModule, TheRoutePlaysTheWholeStoryAndHardModeAfterIt) {
  GameFolder folder;
  WritePrograms(folder);
  folder.write("KELD-SAV.DAT", "E\r\nE\r\nE\r\nE\r\nE\r\n");
  const fs::path shots = folder.path() / "shots";
  fs::create_directories(shots);
  ASSERT_EQ(test::RunGame(folder, OpenFileKeys(1, 1)).endLine, "chain MAP-M.PBC");

  std::string route = Qmtool("route '" + (folder.path() / "DATA").string() + "'");
  // Every placed passage of the index once, in the order of the route, and no travel key.
  std::vector<int> read;
  for (std::size_t at = route.find("# passage "); at != std::string::npos;
       at = route.find("# passage ", at + 1))
    read.push_back(std::stoi(route.substr(at + 10)));
  TestProgram indexReader;
  std::vector<int> placed;
  indexReader.run([&](Program& p) {
    const Story story = Story::Read(p);
    for (char place : kRoute)
      for (const StoryEntry* e : story.placed(place)) placed.push_back(e->passage);
    for (const StoryChain& c : story.chains())
      if (c.startsAfter)
        for (int step : c.steps) {
          placed.erase(std::find(placed.begin(), placed.end(),
                                 story.entries()[static_cast<std::size_t>(step)].passage));
          placed.push_back(story.entries()[static_cast<std::size_t>(step)].passage);
        }
  });
  EXPECT_EQ(read, placed);
  for (char code = 'A'; code <= 'O'; ++code)
    EXPECT_EQ(route.find(std::string("key ") + code + "\n"),
              code == 'N' ? route.rfind("key N\n") : std::string::npos)
        << code;
  GridBefore(route, "# passage 450:", "places.txt");
  GridBefore(route, "# passage 479:", "nibs.txt");
  GridBefore(route, "# passage 506:", "beasts.txt");
  const test::GameRun run = test::RunModule(folder, 'M', route, 1, shots);
  ASSERT_EQ(run.endLine, "chain quillmarch");
  EXPECT_EQ(HelpRow(folder, "places.txt"), "A new extra in the menu: TILESET VIEWER");
  EXPECT_EQ(HelpRow(folder, "nibs.txt"), "A new extra in the menu: SOUND TEST");
  EXPECT_EQ(HelpRow(folder, "beasts.txt"), "A new extra in the menu: BESTIARY");
  EXPECT_EQ(FileLines(folder.read("DATA/EXTRAS.DAT")),
            (std::vector<std::string>{
                std::string(kUnlockCodeValues[2]), std::string(kUnlockCodeValues[0]),
                std::string(kUnlockCodeValues[4]), std::string(kUnlockCodeValues[1])}));

  const std::string toMenu = "key 1\nuntil \"PRESS ENTER\" 30\nwait 0.5\nkey Enter\nwait 1\n";
  test::GameRun menu = test::RunGame(folder, toMenu);
  EXPECT_EQ(menu.screen.rowText(17).substr(5, 14), "FILE 1 : 100 %") << menu.screen.rowText(17);

  // The finished game, opened, offers hard mode; its route ends with the secret first.
  ASSERT_EQ(test::RunGame(folder, toMenu + "key Enter\nwait 1\n").endLine, "chain MAP-M.PBC");
  const std::string hard = Qmtool("route '" + (folder.path() / "DATA").string() + "' --hard");
  EXPECT_NE(hard.find("# passage 517:"), std::string::npos);
  ASSERT_EQ(test::RunModule(folder, 'M', "wait 1\nkey Y\nwait 1\n" + hard).endLine,
            "chain quillmarch");
  menu = test::RunGame(folder, toMenu);
  EXPECT_EQ(menu.screen.rowText(17).substr(5, 21), "FILE 1 : 100 % (Hard)")
      << menu.screen.rowText(17);
  EXPECT_EQ(FileLines(folder.read("DATA/EXTRAS.DAT")).size(), 5u);
  EXPECT_EQ(FileLines(folder.read("DATA/EXTRAS.DAT")).back(), kUnlockCodeValues[3]);

  // The script viewer, from the extras, shows passage 516 (four to the left of passage 1).
  std::string viewer = toMenu;
  for (int i = 0; i < 5; ++i) viewer += "key Down\n";
  viewer += "key Enter\nwait 1\nkey Enter\nwait 1\n";
  for (int i = 0; i < 4; ++i) viewer += "key Left\nwait 0.1\n";
  viewer += "key Enter\nwait 3\n";
  menu = test::RunGame(folder, viewer);
  EXPECT_TRUE(menu.screen.showsText("Late that night")) << menu.screen.rowText(1);
}

// Hard mode, taken up after the ending of a tale played to level 20, begins with the hero a new
// game has (level 1, 30 energy, Orrin's old staff, three draughts) and the beasts to be met
// again; the money stays. Its first save puts it in the slot of the finished tale.
TEST(MapModule, HardModeBeginsWithANewGamesHero) {
  GameFolder folder;
  WritePrograms(folder);
  GameState finished = test::SampleState([](GameState& s) {
    s.valueA = 20, s.valueB = 20, s.valueC = 11, s.valueD = 40, s.wideValue = 220;
    s.difficulty = 5;
    for (std::size_t f = kFirstBeastFlag - 1; f < kFinishedFlag; ++f) s.progressFlags[f] = 1;
  });
  folder.write("KELD.SWP", HandOffFile(finished, 2, 1));
  folder.write("KELD-SAV.DAT", Joined({"E", ComposeSaveRecord(finished), "E", "E", "E"}));
  const fs::path shots = folder.path() / "shots";
  fs::create_directories(shots);
  const test::GameRun run = test::RunModule(
      folder, 'M',
      "wait 1\nkey Y\nwait 3\ngrid start.txt\nkey S\nuntil \"Game saved.\" 5\nwait 0.5\n"
      "key Escape\nwait 0.5\nkey Y\n",
      1, shots);
  ASSERT_EQ(run.endLine, "chain quillmarch");
  EXPECT_NE(folder.read("shots/start.txt").find("(Hard)  LV 1  EN 30/30  DR 3"), std::string::npos)
      << folder.read("shots/start.txt");
  TestProgram slot("", 1, 1);
  slot.folder.write("KELD-SAV.DAT", folder.read("KELD-SAV.DAT"));
  slot.program.menuChoice = 2;
  slot.run(LoadSavedGame);
  const GameState& g = slot.program.game;
  EXPECT_EQ(g.difficulty, 1);
  EXPECT_EQ(std::vector<int>({g.valueA, g.valueB, g.valueC, g.valueD, g.wideValue}),
            std::vector<int>({1, 4, 4, 0, 30}));
  EXPECT_EQ(g.amount, finished.amount);
  EXPECT_EQ(std::count(g.progressFlags.begin(), g.progressFlags.end(), 1), 1);
  EXPECT_EQ(g.progressFlags[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Cycles, WholeCycle,
                         ::testing::Values(Cycle{1, 1, false}, Cycle{2, 3, false},
                                           Cycle{1, 2, true}));

}  // namespace
}  // namespace qm::map_module_test
