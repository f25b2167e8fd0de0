// The top-level flow end to end: the closing screen, the dispatch of the menu's choices and the
// save-slot path with its new game, loaded game and refused files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/flow.h"
#include "menus/menu_run.h"
#include "platform/cp437.h"
#include "support/game_run.h"

namespace qm::test::flow_test {
namespace {

std::string Grid(const Screen& screen, int first, int last) {
  std::string text;
  // Both ends are included and an empty row still adds its line end, so rows 1 to 7 give exactly
  // seven line ends.
  for (int row = first; row <= last; ++row) text += RowText(screen, row) + "\n";
  return text;
}

// A game module the hand-off can start.
void WriteModule(const GameFolder& folder) {
  folder.write("MAP-M.PBC", "#!/bin/sh\n");
  // The add option keeps the permissions the file already has; without it the call would replace
  // them all with the one execute bit.
  std::filesystem::permissions(folder.path() / "MAP-M.PBC", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
}

TEST(ExitScreen, ShowsTheThanksAndEndsAfterANewKey) {
  for (int language : {1, 2}) {
    TestProgram t("wait 1\nkey Enter\nwait 5\n", 1, language);
    // Keys already waiting when the prompt is shown are discarded.
    for (char c : std::string("xyz")) t.host.pressKey(KeyPress::Char(static_cast<std::uint8_t>(c)));
    const RunResult r = t.run(ExitScreen);
    EXPECT_EQ(r.kind, ProgramEnd::Kind::Finished);
    EXPECT_EQ(r.detail, "exit");
    // The three early keys are there from second 0 and the script's Enter comes at second 1. An
    // end before 1.0 would mean an early key was taken; the upper bound shows that Enter ends the
    // screen at once, with the script's last five seconds unused.
    EXPECT_GE(t.host.programSeconds(), 1.0) << "only the key pressed after the prompt ends it";
    EXPECT_LT(t.host.programSeconds(), 1.01);
    EXPECT_EQ(t.program.display.screen.mode(), ScreenMode::Text);
    EXPECT_EQ(Grid(t.program.display.screen, 1, 7),
              language == 1 ? "Thanks for playing Quillmarch!\n\nGet other TAVO games at:\n"
                              "www.tavosoft.example\n\nPress any key.\n\n"
                            : "¡Gracias por jugar Quillmarch!\n\nEncuentra otros juegos TAVO en:\n"
                              "www.tavosoft.example\n\nPresione cualquier tecla.\n\n");
  }
}

// An ordinary key and an extended one are both queued before the screen opens, and the script
// presses none. The screen must discard both kinds and still be waiting when the script runs out,
// hence HostStopped and not Finished.
TEST(ExitScreen, WaitingKeysAloneDoNotEndIt) {
  TestProgram t("wait 2\n", 1, 2);
  t.host.pressKey(KeyPress::Char('\r'));
  t.host.pressKey(KeyPress::Extended(scan::kDown));
  const RunResult r = t.run(ExitScreen);
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped);
}

// From the language prompt to the menu, then the keys given.
std::string FromTheStart(int language, const std::string& menuKeys) {
  // "ENTER" stands in the prompt of both languages (PRESS ENTER, PRESIONE ENTER), so one script
  // serves either.
  return "wait 0.5\nkey " + std::to_string(language) +
         "\nuntil \"ENTER\" 120\nwait 0.5\nkey Enter\nwait 0.5\n" + menuKeys;
}

TEST(TopLevelFlow, ExitEndsOnTheClosingScreen) {
  for (int language : {1, 2}) {
    GameFolder folder;
    // Without an extras file five Downs from the top entry reach the exit. Space then answers the
    // closing screen, and the last wait leaves time for the program to end by itself.
    const GameRun run =
        RunGame(folder, FromTheStart(language,
                                     "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                                     "key Enter\nwait 1\nkey Space\nwait 5\n"));
    EXPECT_EQ(run.endLine, "end");
    EXPECT_TRUE(run.screen.showsText(
        Cp437(language == 1 ? "Press any key." : "Presione cualquier tecla.")));
    // The folder started empty: the program made the save file on its way, with all five slots
    // free.
    EXPECT_EQ(folder.read("KELD-SAV.DAT"), kFiveEmptySlots);
  }
}

// A key that is the script's last step is read by the program, even when the wait before it
// ends between two polls: the run stops only at the poll after it.
TEST(TopLevelFlow, AKeyThatEndsTheScriptIsStillRead) {
  GameFolder folder;
  const GameRun run =
      RunGame(folder, FromTheStart(1,
                                   "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
                                   "until \"Press any key.\"\nwait 0.55555\nkey Space\n"));
  // A run that stops because its script ran out would not report "end", so this shows that Space
  // was read.
  EXPECT_EQ(run.endLine, "end");
}

TEST(TopLevelFlow, AnExtraReturnsToTheMenuWithoutThePrompt) {
  GameFolder folder;
  folder.write("DATA/EXTRAS.DAT", "5A0F3C9E1\r\n");  // opens the sound test only
  // With the extras file the menu has one more entry above the exit: five Downs now open the
  // extras and the exit takes six. After Escape the script waits for the menu's own text and sends
  // no Enter for the opening prompt, so the Downs only count right if that prompt stays away.
  const GameRun run = RunGame(
      folder, FromTheStart(1,
                           "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
                           "wait 1\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 2\n"
                           "key Escape\nuntil \"EXIT GAME\" 5\nwait 0.5\n"
                           "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
                           "key Enter\nwait 1\nkey x\nwait 2\n"));
  EXPECT_EQ(run.endLine, "end");
  EXPECT_TRUE(run.screen.showsText("Press any key."));
}

TEST(SaveSlotPath, AUsedSlotIsLoadedAndHandedOff) {
  TestProgram t("wait 30\n");
  // Only slot 3 is used, so a load from a neighbouring slot would find an empty one.
  t.folder.write("KELD-SAV.DAT", SaveFileOf({"E", "E", UsedRecord(20), "E", "E"}));
  WriteModule(t.folder);
  t.program.menuChoice = 3;
  // The table in memory is made to disagree with the file: if the path trusted it, slot 3 would
  // open as a new game.
  t.program.slotSummary[3].saveLine = "E";  // the line is read from the file, not the table
  const RunResult r = t.run(SaveSlotPath);
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HandOff);
  EXPECT_EQ(r.detail, "MAP-M.PBC");
  EXPECT_EQ(t.program.game.valueA, 17);  // the sample's
}

// The whole text of a damaged save file, and the slot to open, which is the one whose line is
// wrong or absent.
struct CorruptCase {
  const char* name;
  std::string saveFile;
  int slot;
};

// A slot line is either "E" or a full record. Five characters and none at all fit neither, and
// slot 4 of a file with two lines has no line to read. All three must end on the same error
// screen.
TEST(SaveSlotPath, ALineOfAnotherLengthOrAMissingLineIsCorrupt) {
  for (const CorruptCase& c :
       {CorruptCase{"five characters", SaveFileOf({"E", "E", "ABCDE", "E", "E"}), 3},
        CorruptCase{"empty line", SaveFileOf({"E", "", "E", "E", "E"}), 2},
        CorruptCase{"too few lines", SaveFileOf({"E", "E"}), 4}}) {
    TestProgram t("wait 1\nkey x\nwait 5\n", 1, 1);
    t.folder.write("KELD-SAV.DAT", c.saveFile);
    t.program.menuChoice = c.slot;
    const RunResult r = t.run(SaveSlotPath);
    EXPECT_EQ(r.kind, ProgramEnd::Kind::Finished) << c.name;
    // A damaged save is an ordinary end of the program after a key, not an error of the platform
    // layer.
    EXPECT_FALSE(r.platformError) << c.name;
    EXPECT_TRUE(t.program.display.screen.showsText("An error occured while loading KELD-SAV.DAT"))
        << c.name;
    // The refused file must stay byte for byte as it was, with its other slots.
    EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), c.saveFile) << c.name;
  }
}

TEST(SaveSlotPath, AMissingSaveFileIsMadeAgainAndTheSlotOpensAsANewGame) {
  std::string script;
  // Far more Enters than the introduction has pages; the run ends at the hand-off and leaves the
  // rest unused.
  for (int i = 0; i < 120; ++i) script += "wait 5\nkey Enter\n";
  TestProgram t(script);
  WriteModule(t.folder);
  t.program.menuChoice = 2;
  const RunResult r = t.run(SaveSlotPath);
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HandOff);
  EXPECT_EQ(r.detail, "MAP-M.PBC");
  // Starting a new game does not write to its slot: slot 2 is still empty in the file made again.
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), kFiveEmptySlots);
}

}  // namespace
}  // namespace qm::test::flow_test
