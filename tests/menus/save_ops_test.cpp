// The copy and delete dialogues end to end through the headless host, in both languages: the
// table, the save file, the cues and the captions after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_run.h"

namespace qm::test::save_ops_test {
namespace {

// The closing 5 s let a dialogue opened by the last keys finish its cue and its writing before the
// host stops the menu.
std::string Keys(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& k : keys) script += "key " + k + "\nwait 0.2\n";
  return script + "wait 5\n";
}

// 160 flags show as 50 % in the caption. The other record differs in both flags and difficulty, so
// a copy in either direction can be told from the original.
const std::string kRecord2 = UsedRecord(160);
const std::string kRecord4 = UsedRecord(32, true);

MenuSetup WithFile(int language, const std::vector<std::string>& lines) {
  MenuSetup setup;
  setup.language = language;
  setup.saveFile = SaveFileOf(lines);
  return setup;
}

// The pairs cross the languages on purpose: Y and S both mean yes in English and in Spanish, in
// upper or lower case.
struct YesCase {
  int language;
  const char* yes;
};

class YesKey : public testing::TestWithParam<YesCase> {};

TEST_P(YesKey, File2Onto4CopiesTheEntryAndTheLine) {
  const YesCase& c = GetParam();
  // Down puts the cursor on file 2, C opens the copy dialogue, 4 names the target and the last key
  // confirms.
  const MenuRun run = RunMenu(Keys({"Down", "C", "4", c.yes}),
                              WithFile(c.language, {"E", kRecord2, "E", kRecord4, "E"}));
  EXPECT_EQ(run.table[4], run.table[2]);
  EXPECT_EQ(run.table[4].saveLine, kRecord2);
  // Slot 4's own record must be gone from the file as well as from the table, with the other lines
  // unchanged.
  EXPECT_EQ(run.saveFile, SaveFileOf({"E", kRecord2, "E", kRecord2, "E"}));
  EXPECT_EQ(CueCount(run.sounds, 2), 1);
  // Rows 18 and 20 hold files 2 and 4. The comparison spans all 29 caption columns, so leftovers
  // of the prompt or of the old caption would show.
  EXPECT_EQ(TextAt(run.screen, 18, 15, 29), TextAt(run.screen, 20, 15, 29));
  EXPECT_EQ(TextAt(run.screen, 20, 15, 29), " 50 %                        ");
  // The caption begins with a blank, so the colour is read at column 16, where the first digit
  // stands.
  EXPECT_EQ(run.screen.cell(20, 16).fg, 14);
  EXPECT_EQ(run.screen.cell(18, c.language == 1 ? 4 : 1).ch, 16) << "the cursor stays on file 2";
}

INSTANTIATE_TEST_SUITE_P(YesKeys, YesKey,
                         testing::Values(YesCase{1, "Y"}, YesCase{1, "s"}, YesCase{2, "S"},
                                         YesCase{2, "y"}));

TEST(CopySaveFile, AnEmptyFileEmptiesTheTarget) {
  for (int language : {1, 2}) {
    const MenuRun run =
        RunMenu(Keys({"c", "3", "Y"}), WithFile(language, {"X", "E", kRecord2, "E", "E"}));
    // The source line is copied as it is: the target gets "X", not the usual "E", yet still shows
    // as empty.
    EXPECT_EQ(run.table[3].saveLine, "X");
    EXPECT_EQ(run.table[3].captionColour, 8);
    EXPECT_EQ(run.table[3].hardMark, "");
    EXPECT_EQ(run.saveFile, SaveFileOf({"X", "E", "X", "E", "E"}));
    // Row 19 carries no mark and only single-byte characters before the caption, so index 14 is
    // column 15.
    EXPECT_EQ(RowText(run.screen, 19).substr(14), language == 1 ? "Empty." : "Vacío.");
    EXPECT_EQ(run.screen.cell(19, 15).fg, 8);
  }
}

TEST(CopySaveFile, OntoItselfChangesNothingButPlaysCue2AndRewrites) {
  // The sixth line goes when the file is written again.
  const std::vector<std::string> lines = {"E", kRecord2, "E", kRecord4, "E"};
  std::vector<std::string> withSixth = lines;
  withSixth.push_back("sixth");
  // A run that touches no key gives the table to compare with. It cannot be written out by hand as
  // easily as the file's lines.
  const MenuRun before = RunMenu("wait 0.1\n", WithFile(1, withSixth));
  const MenuRun run = RunMenu(Keys({"Down", "C", "2", "Y"}), WithFile(1, withSixth));
  EXPECT_EQ(run.table, before.table);
  EXPECT_EQ(run.saveFile, SaveFileOf(lines));
  EXPECT_EQ(CueCount(run.sounds, 2), 1);
}

struct RefuseCase {
  int language;
  const char* no;
};

class CopyRefused : public testing::TestWithParam<RefuseCase> {};

TEST_P(CopyRefused, BringsBackTheTargetPrompt) {
  const RefuseCase& c = GetParam();
  const MenuSetup setup = WithFile(c.language, {"E", kRecord2, "E", kRecord4, "E", "sixth"});
  // Enter is ignored at the confirmation; the refusal brings back the target prompt.
  const MenuRun run = RunMenu(Keys({"Down", "C", "4", "Enter", c.no}), setup);
  // The prompt stands in the caption of the cursor's row, so it is on row 18 for file 2, not on
  // the target's row 20.
  EXPECT_EQ(TextAt(run.screen, 18, 15, 29),
            c.language == 1 ? "COPY TO WHERE? [1,2,3,4,5]   " : "¿COPIAR A DONDE? [1,2,3,4,5] ");
  EXPECT_EQ(run.screen.cell(18, 15).fg, 12);
  EXPECT_EQ(run.table[4].saveLine, kRecord4);
  EXPECT_EQ(CueCount(run.sounds, 2), 0);
  // The sixth line is still there, which shows that the file is rewritten only when the dialogue
  // ends and not at each refusal.
  EXPECT_EQ(run.saveFile, setup.saveFile) << "the dialogue has not ended yet";

  // A second target, confirmed, still copies.
  const MenuRun then = RunMenu(Keys({"Down", "C", "4", c.no, "5", "Y"}), setup);
  EXPECT_EQ(then.table[4].saveLine, kRecord4);
  EXPECT_EQ(then.table[5].saveLine, kRecord2);
  EXPECT_EQ(then.saveFile, SaveFileOf({"E", kRecord2, "E", kRecord4, kRecord2}));
}

INSTANTIATE_TEST_SUITE_P(NoKeys, CopyRefused,
                         testing::Values(RefuseCase{1, "N"}, RefuseCase{1, "Escape"},
                                         RefuseCase{2, "n"}, RefuseCase{2, "Escape"}));

TEST(CopySaveFile, ShowsTheConfirmationAndIgnoresEnterAtTheTarget) {
  for (int language : {1, 2}) {
    const MenuRun run =
        RunMenu(Keys({"C", "Enter", "9", "2"}), WithFile(language, {"E", "E", "E", "E", "E"}));
    EXPECT_EQ(TextAt(run.screen, 17, 15, 29),
              language == 1 ? "ARE YOU SURE?  [Y/N]         " : "¿ESTAS SEGURO?  [S/N]        ");
    EXPECT_EQ(run.screen.cell(17, 20).fg, 12);
  }
}

TEST(CopySaveFile, EscapeAtTheTargetEndsWithoutACopyButRewrites) {
  const MenuRun run = RunMenu(Keys({"Down", "C", "Escape"}),
                              WithFile(2, {"E", kRecord2, "E", kRecord4, "E", "sixth"}));
  // The missing sixth line is the proof that the file was written again although nothing was
  // copied.
  EXPECT_EQ(run.saveFile, SaveFileOf({"E", kRecord2, "E", kRecord4, "E"}));
  EXPECT_EQ(RowText(run.screen, 18), "► ARCHIVO 2 :  50 %");
  EXPECT_EQ(CueCount(run.sounds, 2), 0);
}

TEST(DeleteSaveFile, ARefusalStillRewritesTheFileAndRedrawsTheCaptions) {
  for (const char* no : {"N", "n", "Escape"}) {
    // Enter does not answer the question, so the refusal that follows it is what ends the
    // dialogue.
    const MenuRun run = RunMenu(Keys({"Down", "Delete", "Enter", no}),
                                WithFile(1, {"E", kRecord2, "E", kRecord4, "E", "sixth"}));
    EXPECT_EQ(run.saveFile, SaveFileOf({"E", kRecord2, "E", kRecord4, "E"})) << no;
    EXPECT_EQ(RowText(run.screen, 18), "   ► FILE 2 :  50 %") << no;
    EXPECT_EQ(run.table[2].saveLine, kRecord2);
    EXPECT_EQ(CueCount(run.sounds, 16), 0);
  }
}

TEST(DeleteSaveFile, ShowsItsPromptUntilAnswered) {
  for (int language : {1, 2}) {
    const MenuRun run =
        RunMenu(Keys({"Delete", "Enter", "x"}), WithFile(language, {kRecord2, "E", "E", "E", "E"}));
    // Neither Enter nor x is an answer, so the prompt must still fill its 29 columns on the row of
    // file 1.
    EXPECT_EQ(TextAt(run.screen, 17, 15, 29),
              language == 1 ? "ERASE THIS FILE?  [Y/N]      " : "¿BORRAR ESTE ARCHIVO?  [S/N] ");
    EXPECT_EQ(run.screen.cell(17, 15).fg, 12);
  }
}

// This runs on the same fixture as the copy test, so the same four pairs of language and key are
// tried for deleting.
TEST_P(YesKey, DeleteEmptiesTheEntryWithCue16) {
  const YesCase& c = GetParam();
  const MenuRun run = RunMenu(Keys({"Down", "Down", "Down", "Delete", c.yes}),
                              WithFile(c.language, {"E", kRecord2, "E", kRecord4, "E"}));
  EXPECT_EQ(run.table[4].saveLine, "E");
  // The table holds the caption in the screen's code page 437, where byte A1 is í; the text read
  // from the screen below is UTF-8.
  EXPECT_EQ(run.table[4].caption, c.language == 1 ? "Empty." : "Vac\xA1o.");
  EXPECT_EQ(run.table[4].captionColour, 8);
  EXPECT_EQ(run.table[4].hardMark, "");
  EXPECT_EQ(run.saveFile, SaveFileOf({"E", kRecord2, "E", "E", "E"}));
  // The empty caption takes six columns and 23 blanks follow, 29 in all, so nothing of the prompt
  // may remain.
  EXPECT_EQ(TextAt(run.screen, 20, 15, 29),
            std::string(c.language == 1 ? "Empty." : "Vacío.") + std::string(23, ' '));
  EXPECT_EQ(run.screen.cell(20, 15).fg, 8);
  EXPECT_EQ(CueCount(run.sounds, 16), 1);
}

TEST(DeleteSaveFile, AnEmptyFileCanBeDeletedAgain) {
  const MenuRun run = RunMenu(Keys({"Delete", "Y"}), WithFile(1, {"X", "E", "E", "E", "E"}));
  // Deleting always leaves the plain "E", even where the slot was already empty and held another
  // character.
  EXPECT_EQ(run.saveFile, SaveFileOf({"E", "E", "E", "E", "E"}));
  EXPECT_EQ(CueCount(run.sounds, 16), 1);
}

TEST(SaveFileDialogues, CAndDeleteOnTheExtrasAndExitRowsStartNone) {
  struct Case {
    int language;
    bool extras;
    int downs;
  };
  // Five Downs reach row 22, which is the exit without extras and the extras row with them; six
  // reach row 23, the exit with extras.
  for (const Case c : {Case{1, false, 5}, Case{2, false, 5}, Case{1, true, 5}, Case{1, true, 6},
                       Case{2, true, 5}, Case{2, true, 6}}) {
    MenuSetup setup = WithFile(c.language, {"E", kRecord2, "E", kRecord4, "E", "sixth"});
    setup.extras = c.extras;
    std::vector<std::string> keys(static_cast<std::size_t>(c.downs), "Down");
    // The keys after C and Delete would name a target and confirm, so a dialogue opened by mistake
    // would be carried through and leave its marks.
    for (const char* k : {"C", "c", "Delete", "Y", "1", "Y"}) keys.push_back(k);
    const MenuRun run = RunMenu(Keys(keys), setup);
    // A finished dialogue rewrites the file without its sixth line, so an unchanged file means
    // that none was completed.
    EXPECT_EQ(run.saveFile, setup.saveFile) << "no dialogue, no rewrite";
    // Colour 12 is that of the dialogues' prompts, which begin in column 15; finding it on no list
    // row shows that none is still open.
    for (int row = 17; row <= 23; ++row) EXPECT_NE(run.screen.cell(row, 15).fg, 12) << row;
    EXPECT_EQ(CueCount(run.sounds, 2) + CueCount(run.sounds, 16), 0);
  }
}

}  // namespace
}  // namespace qm::test::save_ops_test
