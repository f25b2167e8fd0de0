// The extras list end to end: its locks, its cues, its choice codes and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu_run.h"

namespace qm::test::extras_test {
namespace {

// The position matters: the code at index k goes to unlockCodes[k], and a test locks an extra by
// blanking its index.
const std::array<std::string, 5> kAllOpen = {"5A0F3C9E1", "B7D24E6A0", "3E9C1F5B7", "D06A8B2C4",
                                             "9F4E7A1D3"};

// Down to the extras entry, Enter, then the keys of the list.
std::string IntoExtras(const std::vector<std::string>& keys) {
  // Five steps take the cursor from row 17, where the menu starts, to the extras entry on row 22.
  std::string script;
  for (int i = 0; i < 5; ++i) script += "key Down\n";
  script += "key Enter\nwait 1\n";
  for (const std::string& k : keys) script += "key " + k + "\nwait 0.2\n";
  return script + "wait 5\n";
}

MenuSetup Extras(int language, std::array<std::string, 5> codes = kAllOpen) {
  MenuSetup setup;
  setup.language = language;
  setup.extras = true;
  setup.unlockCodes = codes;
  return setup;
}

TEST(ExtrasMenu, ShowsNamesInWhiteAndLocksInDarkGrey) {
  for (int language : {1, 2}) {
    std::array<std::string, 5> codes = kAllOpen;
    codes[0] = "";  // the sound test
    const MenuRun run = RunMenu(IntoExtras({}), Extras(language, codes));
    // The locked entry is the fifth, on row 21, although its code is the first in the array.
    const std::vector<std::string> english = {"SCRIPT VIEWER", "TILESET VIEWER", "GRAPHIC VIEWER",
                                              "BESTIARY",      "LOCKED",         "RETURN"};
    const std::vector<std::string> spanish = {"VISOR DE TEXTOS",   "VISOR DE BALDOSAS",
                                              "VISOR DE GRAFICOS", "BESTIARIO",
                                              "BLOQUEADO",         "REGRESAR"};
    // The cursor stands in column 4 in English and in column 1 in Spanish, while the names start
    // in column 6 in both. The padding makes up the difference: 4 + 1 or 1 + 4 cells.
    const std::string mark = language == 1 ? "   ►" : "►";
    for (int row = 17; row <= 22; ++row) {
      const std::string& name =
          (language == 1 ? english : spanish)[static_cast<std::size_t>(row - 17)];
      EXPECT_EQ(RowText(run.screen, row),
                (row == 17 ? mark + std::string(language == 1 ? 1 : 4, ' ') : "     ") + name);
      EXPECT_EQ(run.screen.cell(row, 6).fg, row == 21 ? 8 : 15) << row;
    }
    // The main menu uses rows 23 and 27 for its exit entry and the copy hint, so blank rows here
    // show that it was cleared away.
    for (int row = 23; row <= 27; ++row) EXPECT_EQ(RowText(run.screen, row), "") << row;
    EXPECT_EQ(RowText(run.screen, 15), language == 1 ? "Choose your option:" : "Elija su opción:");
  }
}

TEST(ExtrasMenu, EveryEntryLocksWithItsOwnCode) {
  // Entry k of unlockCodes opens one extra only.
  const int rowOfEntry[5] = {21, 17, 18, 19, 20};
  for (int entry = 0; entry < 5; ++entry) {
    std::array<std::string, 5> codes{};
    codes[static_cast<std::size_t>(entry)] = kAllOpen[static_cast<std::size_t>(entry)];
    const MenuRun run = RunMenu(IntoExtras({}), Extras(1, codes));
    // Row 22, RETURN, has no lock and is left out.
    for (int row = 17; row <= 21; ++row)
      EXPECT_EQ(run.screen.cell(row, 6).fg, row == rowOfEntry[entry] ? 15 : 8)
          << entry << " " << row;
  }
}

TEST(ExtrasMenu, EnterOnAnOpenExtraPlaysCue2AndReturnsItsCode) {
  for (int row = 17; row <= 21; ++row) {
    std::vector<std::string> keys(static_cast<std::size_t>(row - 17), "Down");
    keys.push_back("Enter");
    // Odd rows run in Spanish and even rows in English, which covers both languages without
    // doubling the runs.
    const MenuRun run = RunMenu(IntoExtras(keys), Extras(row % 2 + 1));
    // The codes run from 7 on row 17 to 11 on row 21.
    EXPECT_EQ(run.code, row - 10);
    // Exactly one also means that opening the list from the main menu did not play the cue.
    EXPECT_EQ(CueCount(run.sounds, 2), 1);
  }
}

TEST(ExtrasMenu, EnterOnALockedExtraPlaysCue23AndStays) {
  std::array<std::string, 5> codes = kAllOpen;
  codes[0] = "";
  const MenuRun run =
      RunMenu(IntoExtras({"Down", "Down", "Down", "Down", "Enter"}), Extras(2, codes));
  // 0 means that no choice was made before the script ended.
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(CueCount(run.sounds, 23), 1);
  EXPECT_EQ(CueCount(run.sounds, 2), 0);
  EXPECT_EQ(run.screen.cell(21, 1).ch, 16) << "the list stays with the cursor on the locked row";
}

TEST(ExtrasMenu, UpOnTheFirstRowAndDownOnTheLastDoNothing) {
  const MenuRun up = RunMenu(IntoExtras({"Up", "Enter"}), Extras(1));
  EXPECT_EQ(up.code, 7);
  // Five steps would reach RETURN from the first row; the other four must leave the cursor there.
  std::vector<std::string> downs(9, "Down");
  downs.push_back("Enter");
  const MenuRun down = RunMenu(IntoExtras(downs), Extras(1));
  EXPECT_EQ(down.code, 0) << "Enter on RETURN goes back";
  // Code 0 alone could also mean that the list is still open. There row 22 reads RETURN, so EXTRAS
  // proves the way back.
  EXPECT_EQ(RowText(down.screen, 22), "     EXTRAS");
}

TEST(ExtrasMenu, EscapeOrReturnGoesBackToTheListWithTheCursorOnFile1) {
  struct Case {
    int language;
    std::vector<std::string> keys;
  };
  for (const Case& c : {Case{1, {"Down", "Down", "Escape"}}, Case{2, {"Escape"}},
                        Case{1, {"Down", "Down", "Down", "Down", "Down", "Enter"}},
                        Case{2, {"Down", "Down", "Down", "Down", "Down", "Enter"}}}) {
    const MenuRun run = RunMenu(IntoExtras(c.keys), Extras(c.language));
    EXPECT_EQ(run.code, 0);
    // In the main menu the names move with the language too, to column 6 or 3, unlike those of the
    // extras list.
    const int col = c.language == 1 ? 4 : 1;
    const int item = c.language == 1 ? 6 : 3;
    // The character is 16 on the row of the cursor and a blank on all others, so no second mark
    // may be left behind.
    for (int row = 17; row <= 23; ++row)
      EXPECT_EQ(run.screen.cell(row, col).ch, row == 17 ? 16 : ' ');
    EXPECT_EQ(TextAt(run.screen, 22, item, 6), "EXTRAS");
    EXPECT_EQ(RowText(run.screen, 23).substr(static_cast<std::size_t>(item - 1)),
              c.language == 1 ? "EXIT GAME" : "SALIR DEL JUEGO");
    EXPECT_EQ(RowText(run.screen, 27),
              c.language == 1 ? "C     = Copy file." : "C     = Copiar archivo.");
    EXPECT_EQ(CueCount(run.sounds, 2) + CueCount(run.sounds, 23), 0)
        << "going in and out is silent";
  }
}

TEST(ExtrasMenu, TheMenuWorksAgainAfterTheWayBack) {
  // Back from the list, Down five times is the extras entry again, and once more the exit.
  const MenuRun run = RunMenu(
      IntoExtras({"Escape", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"}), Extras(1));
  // Six steps from row 17 reach row 23, the exit entry, whose code is 6.
  EXPECT_EQ(run.code, 6);
  const MenuRun again = RunMenu(
      IntoExtras({"Escape", "Down", "Down", "Down", "Down", "Down", "Enter", "Enter"}), Extras(1));
  // The first Enter opens the list with the cursor on its first row, and the second chooses that
  // row, hence 7.
  EXPECT_EQ(again.code, 7) << "the list opened a second time";
}

}  // namespace
}  // namespace qm::test::extras_test
