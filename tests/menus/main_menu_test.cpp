// The main menu end to end through the headless host: its list in both languages, with and
// without the extras entry, the cursor's limits, the Enter prompt, and the choice codes.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include <string>
#include <vector>

#include "menus/main_menu.h"
#include "menus/menu_run.h"
#include "saves/save_file.h"
#include "support/game_run.h"

namespace qm::test::main_menu_test {
namespace {

// A key script pressing the keys in turn, then letting the menu run on.
std::string Keys(const std::vector<std::string>& keys, double after = 30) {
  // The pause after each key gives the menu 0.2 s of program time to act on it before the next one
  // arrives. Keys({"Up"}) gives "key Up", "wait 0.2" and then "wait 30.000000", each on its own
  // line. A menu that has not returned by the end of that last wait is stopped by the host.
  std::string script;
  for (const std::string& k : keys) script += "key " + k + "\nwait 0.2\n";
  return script + "wait " + std::to_string(after) + "\n";
}

// The count must not be negative, because the cast to an unsigned size would turn it into a huge
// one.
std::vector<std::string> Repeat(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

// The list is taken by value, so the caller's copy stays as it was. Then(Repeat("Down", 4),
// "Enter") gives five keys, the last of them Enter.
std::vector<std::string> Then(std::vector<std::string> keys, const std::string& key) {
  keys.push_back(key);
  return keys;
}

const std::array<std::string, 5> kAllOpen = {"5A0F3C9E1", "B7D24E6A0", "3E9C1F5B7", "D06A8B2C4",
                                             "9F4E7A1D3"};

// Both ends are included and a blank row still adds its newline, so line n of the text is screen
// row first + n - 1. Rows 13 to 28 give 16 lines. RowText drops trailing blanks, so a golden file
// holds none either.
std::string Grid(const Screen& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) text += RowText(screen, row) + "\n";
  return text;
}

// The golden name is a file in the "menus" group. Language 1 is English and 2 is Spanish, as in
// MenuSetup.
struct ListCase {
  const char* golden;
  int language;
  bool extras;
};

class MenuList : public testing::TestWithParam<ListCase> {};

TEST_P(MenuList, ShowsItsRowsColumnsAndColours) {
  const ListCase& c = GetParam();
  MenuSetup setup;
  setup.language = c.language;
  setup.extras = c.extras;
  // Slot n stands on row 16 + n, so the used slots 2 and 4 land on rows 18 and 20. The "X" in slot
  // 5 checks that a one-character line other than "E" also counts as empty.
  setup.saveFile = SaveFileOf({"E", UsedRecord(160), "E", UsedRecord(320, true), "X"});
  const MenuRun run = RunMenu("wait 1\n", setup);
  // No key is pressed, so the menu is still waiting when the script runs out and the host ends the
  // program.
  EXPECT_EQ(run.result.kind, ProgramEnd::Kind::HostStopped);
  ExpectGolden("menus", c.golden, Grid(run.screen, 13, 28));

  // The Spanish list starts three columns further left than the English one, for the mark and the
  // item text alike.
  const int cursorCol = c.language == 1 ? 4 : 1;
  const int itemCol = c.language == 1 ? 6 : 3;
  EXPECT_EQ(run.screen.cell(17, cursorCol).ch, 16);
  EXPECT_EQ(run.screen.cell(17, cursorCol).fg, 5);
  EXPECT_EQ(run.screen.cell(13, 18).fg, 4) << "the notice line";
  // The notice covers columns 18 to 62. The check looks at the last byte of UTF-8 text, which is
  // enough because a 't' is a single byte.
  EXPECT_EQ(TextAt(run.screen, 13, 18, 45).back(), 't') << "the notice fills 45 columns";
  for (int row : {15, 25, 26, 27}) EXPECT_EQ(run.screen.cell(row, 1).fg, 7) << row;
  for (int row : {17, 21, 22}) EXPECT_EQ(run.screen.cell(row, itemCol).fg, 7) << row;
  EXPECT_EQ(run.screen.cell(17, 15).fg, 8) << "an empty slot's caption";
  EXPECT_EQ(run.screen.cell(18, 15).fg, 14) << "a used slot's caption";
  EXPECT_EQ(run.screen.cell(20, 15).fg, 14);
  EXPECT_EQ(run.screen.cell(21, 15).fg, 8) << "any single character is an empty slot";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuList,
                         testing::Values(ListCase{"list_en.txt", 1, false},
                                         ListCase{"list_en_extras.txt", 1, true},
                                         ListCase{"list_es.txt", 2, false},
                                         ListCase{"list_es_extras.txt", 2, true}));

// The name becomes part of the test's own name, where gtest accepts only letters, digits and
// underscores.
struct EnterCase {
  const char* name;
  int language;
  bool extras;
  std::vector<std::string> keys;
  int code;  // 0: the menu is still waiting
};

class MenuEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(MenuEnter, ReturnsTheRowsCodeAfterCue2) {
  const EnterCase& c = GetParam();
  MenuSetup setup;
  setup.language = c.language;
  setup.extras = c.extras;
  setup.unlockCodes = kAllOpen;
  // Only slot 2 is used, so the rows reach both an empty and a used file, and both must return the
  // slot's number.
  setup.saveFile = SaveFileOf({"E", UsedRecord(10), "E", "E", "E"});
  const MenuRun run = RunMenu(Keys(c.keys), setup);
  EXPECT_EQ(run.code, c.code);
  // Cue 2 belongs to a choice that leaves the menu. The extras row opens its list inside the menu,
  // so there the code stays 0 and no cue may sound.
  EXPECT_EQ(CueCount(run.sounds, 2), c.code == 0 ? 0 : 1);
  if (c.code != 0) {
    EXPECT_EQ(run.result.kind, ProgramEnd::Kind::Finished);
  }
}

// The mark starts on row 17 and each Down moves it one row, so five reach row 22. That is the exit
// without extras; with them it is the extras row and the exit moves to 23, still with code 6. Nine
// Downs are more than either list has room for, which tests the lower limit.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuEnter,
    testing::Values(
        EnterCase{"EmptyFile1", 1, false, {"Enter"}, 1},
        EnterCase{"UsedFile2", 2, false, {"Down", "Enter"}, 2},
        EnterCase{"File5", 1, true, Then(Repeat("Down", 4), "Enter"), 5},
        EnterCase{"Row22IsExitWithoutExtras", 1, false, Then(Repeat("Down", 5), "Enter"), 6},
        EnterCase{"Row22IsExitWithoutExtrasEs", 2, false, Then(Repeat("Down", 5), "Enter"), 6},
        EnterCase{"Row23IsExitWithExtras", 1, true, Then(Repeat("Down", 6), "Enter"), 6},
        EnterCase{"Row23IsExitWithExtrasEs", 2, true, Then(Repeat("Down", 6), "Enter"), 6},
        EnterCase{"UpOnRow17StaysThere", 1, false, {"Up", "Up", "Enter"}, 1},
        EnterCase{"DownStopsAtTheLastRow", 1, false, Then(Repeat("Down", 9), "Enter"), 6},
        EnterCase{"DownStopsAtTheLastRowWithExtras", 2, true, Then(Repeat("Down", 9), "Enter"), 6},
        EnterCase{"EscapeAndOtherKeysAreIgnored", 1, false, {"Escape", "x", "Left", "Enter"}, 1},
        EnterCase{"Row22OpensTheExtrasWithExtras", 1, true, Then(Repeat("Down", 5), "Enter"), 0}),
    [](const testing::TestParamInfo<EnterCase>& param) { return std::string(param.param.name); });

// A faulty line of the menu picture is named by its file and line, in either language's part.
TEST(MainMenu, AFaultyPictureLineNamesItsFileAndLine) {
  for (const auto& [language, line] : {std::pair{"1", 13}, std::pair{"2", 52}}) {
    GameFolder folder;
    std::string picture;
    // The other 89 lines are empty, so nothing but the faulty one can raise the error. In "BM1,1
    // Z9" the Z is the seventh character, counted from 1 with the blank included, which is the
    // position the report gives.
    for (int l = 1; l <= 90; ++l) picture += (l == line ? "BM1,1 Z9" : "") + std::string("\r\n");
    folder.write("DATA/BMP-LIB4.DAT", picture);
    // The digit picks the language and Escape moves on; after 5 s Enter answers the prompt that
    // stands before the menu.
    const GameRun run = RunGame(folder, Keys({language, "Escape"}, 5) + "key Enter\n");
    EXPECT_TRUE(run.result.platformError);
    EXPECT_EQ(run.result.detail,
              "Illegal function call in drawing macro (DATA\\BMP-LIB4.DAT, line " +
                  std::to_string(line) + ") at position 7: Z");
  }
}

// A crafted picture line of 64 KB, a one-pixel comb filled over and over, would hold the menu
// for a minute; its fill work passes the bound of one string and it ends in the error report,
// naming the file and line. (The time is printed, not asserted.)
TEST(MainMenu, APictureLineOfEndlessFillsEndsInTheReport) {
  // The teeth are vertical lines in colour 2 at x = 1, 3, 5 and so on up to 639, 320 of them, each
  // drawn from row 0 down 478 pixels. The even columns between them stay free for the fills.
  std::string comb = "C2";
  for (int x = 1; x < 640; x += 2) comb += "BM" + std::to_string(x) + ",0D478";
  // The fills start in column 0, which has no tooth. They alternate between colours 1 and 3 with
  // border colour 2, so each finds the area in the other colour and has to paint it all again.
  comb += "BM0,0";
  while (comb.size() < 64 * 1024) comb += "P1,2P3,2";
  GameFolder folder;
  std::string picture;
  for (int l = 1; l <= 90; ++l) picture += (l == 11 ? comb : "") + std::string("\r\n");
  folder.write("DATA/BMP-LIB4.DAT", picture);
  const auto start = std::chrono::steady_clock::now();
  const GameRun run = RunGame(folder, Keys({"1", "Escape"}, 5) + "key Enter\n");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(run.result.platformError);
  // Finding the text at position 0 makes this a test of the report's beginning only; what follows
  // the number is left open.
  EXPECT_EQ(run.result.detail.rfind("Drawing macro too long to draw (DATA\\BMP-LIB4.DAT, line 11): "
                                    "its fills pass 28644900",
                                    0),
            0u)
      << run.result.detail;
  std::cout << "the comb picture of " << comb.size() << " bytes ended in the report after "
            << took.count() << " s\n";
}

// Nine Downs stop on row 22 after the fifth, and the Up then leaves the mark on row 21. Every
// other row must hold a blank again, still in the mark's colour 5.
TEST(MainMenu, MovesTheMarkAndErasesTheOldOne) {
  const MenuRun run = RunMenu(Keys(Then(Repeat("Down", 9), "Up")));
  for (int row = 17; row <= 22; ++row) {
    EXPECT_EQ(run.screen.cell(row, 4).ch, row == 21 ? 16 : ' ') << row;
    EXPECT_EQ(run.screen.cell(row, 4).fg, 5) << row;
  }
}

TEST(MainMenu, EnterOnTheExtrasRowOpensTheListWithoutACue) {
  for (int language : {1, 2}) {
    MenuSetup setup;
    setup.language = language;
    setup.extras = true;
    // With extras on, five Downs lead from row 17 to row 22, the extras row.
    const MenuRun run = RunMenu(Keys(Then(Repeat("Down", 5), "Enter")), setup);
    EXPECT_EQ(run.code, 0);
    // Nine columns are compared because BLOQUEADO is nine letters long; the English word is padded
    // to the same width.
    EXPECT_EQ(TextAt(run.screen, 17, 6, 9), language == 1 ? "LOCKED   " : "BLOQUEADO");
    EXPECT_EQ(RowText(run.screen, 23), "") << "the exit row is cleared";
    EXPECT_EQ(CueCount(run.sounds, 2), 0);
  }
}

TEST(MainMenu, Mode0WaitsForEnterAndDiscardsEarlierKeys) {
  for (int language : {1, 2}) {
    MenuSetup setup;
    setup.language = language;
    setup.mode = 0;
    // Enter and Down wait in the buffer before the prompt is shown; Down and "c" during the prompt
    // are consumed. Only the Enter at 2 s ends the prompt, and the Enter at 3 s opens file 1.
    const MenuRun run = RunMenu(
        "key Enter\nkey Down\nwait 1\nkey Down\nkey c\nwait 1\nkey Enter\nwait 1\nkey Enter\n"
        "wait 30\n",
        setup);
    // The waits put the last Enter at 3 s, and the time bounds below show that this one made the
    // choice. Had the buffered Enter counted, the prompt would have ended at once and the later
    // keys would have gone to the list.
    EXPECT_EQ(run.code, 1);
    EXPECT_GT(run.seconds, 3.0);
    EXPECT_LT(run.seconds, 3.5);
    EXPECT_EQ(TextAt(run.screen, 21, 33, 14), "              ") << "the prompt is erased";
  }
}

TEST(MainMenu, Mode0ShowsThePromptAndNotTheList) {
  for (int language : {1, 2}) {
    MenuSetup setup;
    setup.language = language;
    setup.mode = 0;
    const MenuRun run = RunMenu("wait 2\n", setup);
    // Both texts fill the same 14 columns, 33 to 46, so the English one carries blanks around it.
    // Column 35, checked next for its colour, holds a letter in either language.
    EXPECT_EQ(TextAt(run.screen, 21, 33, 14), language == 1 ? "  PRESS ENTER " : "PRESIONE ENTER");
    EXPECT_EQ(run.screen.cell(21, 35).fg, 7);
    EXPECT_EQ(RowText(run.screen, 15), "") << "the list waits for Enter";
    // Two seconds hold about 32 symbols of 0.0625 s, so 20 leaves a margin.
    EXPECT_GT(run.sounds.size(), 20u) << "the melody plays during the prompt";
  }
}

TEST(MainMenu, Mode1ShowsTheListAtOnce) {
  // The default setup has mode 1, which skips the Enter prompt; a hundredth of a second is enough
  // for the list to stand.
  const MenuRun run = RunMenu("wait 0.01\n");
  EXPECT_EQ(RowText(run.screen, 15), "Choose your option:");
  EXPECT_EQ(RowText(run.screen, 21), "     FILE 5 : Empty.");
}

TEST(MainMenu, SetsTheScriptOptionsOn) {
  TestProgram t("wait 0.01\n");
  // Both options are cleared first, so a 1 at the end can only have been set during the run.
  t.program.scriptPortraits = 0;
  t.program.scriptDelay = 0;
  t.folder.write("KELD-SAV.DAT", kFiveEmptySlots);
  t.run([](Program& p) {
    // The summaries are built from the save file before the menu starts, in the same order as in
    // RunMenu, because the menu shows its slots from that table.
    BuildSlotSummaries(p);
    MainMenu(p, 1);
  });
  EXPECT_EQ(t.program.scriptPortraits, 1);
  EXPECT_EQ(t.program.scriptDelay, 1);
}

TEST(MainMenu, DrawsTheSpanishPictureFromLines51To90) {
  // A menu picture whose English and Spanish halves paint different corners.
  for (int language : {1, 2}) {
    TestProgram t("wait 0.01\n", 1, language);
    std::string picture;
    for (int i = 1; i <= 90; ++i) {
      if (i == 11)
        picture += "BM1,1C14U0";
      else if (i == 51)
        picture += "BM638,1C11U0";
      picture += "\r\n";
    }
    t.folder.write("DATA/BMP-LIB4.DAT", picture);
    t.folder.write("KELD-SAV.DAT", kFiveEmptySlots);
    t.run([](Program& p) {
      BuildSlotSummaries(p);
      MainMenu(p, 1);
    });
    // Each language must paint its own point and leave the other at 0, which also catches a menu
    // that draws both parts.
    EXPECT_EQ(t.program.display.screen.pixel(1, 1), language == 1 ? 14 : 0);
    EXPECT_EQ(t.program.display.screen.pixel(638, 1), language == 1 ? 0 : 11);
  }
}

TEST(MainMenu, AShortMenuPictureEndsInThePlatformsReport) {
  TestProgram t("wait 5\n", 1, 2);
  t.folder.write("DATA/BMP-LIB4.DAT", std::string(60, '\n'));
  t.folder.write("KELD-SAV.DAT", kFiveEmptySlots);
  const RunResult r = t.run([](Program& p) {
    BuildSlotSummaries(p);
    MainMenu(p, 1);
  });
  EXPECT_TRUE(r.platformError);
}

}  // namespace
}  // namespace qm::test::main_menu_test
