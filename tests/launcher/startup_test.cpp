// Start-up: the banner on the text screen as found, the language prompt and the unlock scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unlock_codes.h"
#include "launcher/startup.h"
#include "platform/cp437.h"
#include "support/game_run.h"

namespace qm::startup_test {
namespace {
using test::GameFolder;
using test::RunGame;
using test::TestProgram;

// The banner's rows and the foreground each is written in.
struct BannerRow {
  std::string text;
  int fg;
};
// The index in this list is the row's offset on the screen, so the empty rows have to stay in it.
// Their colour is not checked, as they have no written cell.
const std::vector<BannerRow>& Banner() {
  static const std::vector<BannerRow> rows = {
      {"QUILLMARCH.", 15},
      {"QUILLMARCH.", 15},
      {"v1.2", 15},
      {"By Ruperto Kelvane for TAVO soft / Kelvane Entertainment", 7},
      {"", 7},
      {"Please select language.", 9},
      {"Por favor, seleccione idioma.", 9},
      {"", 9},
      {"1 = English", 14},
      {Cp437("2 = Español"), 14},
  };
  return rows;
}

std::string Trimmed(std::string row) {
  // On a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // row is erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The banner from `firstRow` on, each written cell in its colour on the background `bg`.
void ExpectBanner(const Screen& screen, int firstRow, int bg) {
  for (std::size_t i = 0; i < Banner().size(); ++i) {
    const int row = firstRow + static_cast<int>(i);
    const BannerRow& b = Banner()[i];
    EXPECT_EQ(Trimmed(screen.rowText(row)), b.text) << "row " << row;
    // Screen columns count from 1. The text is in code page 437, one byte to a character, so its
    // size is also the number of cells to check.
    for (std::size_t col = 1; col <= b.text.size(); ++col) {
      EXPECT_EQ(screen.cell(row, static_cast<int>(col)).fg, b.fg) << row << "," << col;
      EXPECT_EQ(screen.cell(row, static_cast<int>(col)).bg, bg) << row << "," << col;
    }
  }
  // The row under the banner must be blank, so anything printed after the last choice is caught.
  EXPECT_EQ(Trimmed(screen.rowText(firstRow + static_cast<int>(Banner().size()))), "");
}

TEST(StartUp, TheBannerOpensAFreshRunInItsColours) {
  GameFolder folder;
  const test::GameRun run = RunGame(folder, "wait 0.5");
  // No key is pressed, so the program is still at the prompt when the script runs out.
  EXPECT_EQ(run.endLine, "stopped script end");
  EXPECT_EQ(run.screen.mode(), ScreenMode::Text);
  ExpectBanner(run.screen, 1, 0);
  // Position 0 means that nothing stands above the banner.
  EXPECT_EQ(run.screen.gridUtf8().find("QUILLMARCH.\nQUILLMARCH.\nv1.2\n"), 0u);
}

// The screen is neither switched nor cleared: the banner follows what the shell left, in its
// background.
TEST(StartUp, TheBannerFollowsWhatTheScreenHeld) {
  TestProgram t("key 1");
  Program& p = t.program;
  // A background other than black shows whether the banner takes over the colour it finds; with 0
  // this could not be told from a reset.
  SetColor(p, 7, 1);
  PrintLine(p, "C:\\GAMES\\QUILL>quillmar");
  const auto before = p.display.screen.cell(1, 1);
  t.run(StartUp);
  EXPECT_EQ(p.display.screen.cell(1, 1), before);
  EXPECT_EQ(Trimmed(p.display.screen.rowText(1)), "C:\\GAMES\\QUILL>quillmar");
  // The shell line holds row 1, so the banner starts on row 2.
  ExpectBanner(p.display.screen, 2, 1);
  EXPECT_EQ(p.display.bg, 1);
}

TEST(StartUp, OnlyOneOrTwoChooseTheLanguage) {
  const std::string ignored =
      "key 3\nkey Enter\nkey Up\nkey Down\nkey Escape\nkey Delete\n"
      "key F1\nkey e\nkey Space\nwait 0.2\n";
  TestProgram waiting(ignored);
  const RunResult r = waiting.run(StartUp);
  // The run ends because the script is used up, not because StartUp returned: none of these keys
  // was accepted.
  EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(waiting.program.language, 0);
  GameFolder plain;
  const std::string banner = RunGame(plain, "wait 0.2").screen.gridUtf8();
  EXPECT_EQ(waiting.program.display.screen.gridUtf8(), banner) << "nothing is echoed";

  // The first accepted key decides. In the second case 1 is taken after all the ignored keys, and
  // the 2 that follows changes nothing.
  const struct {
    std::string keys;
    int language;
  } cases[] = {{ignored + "key 2", 2}, {ignored + "key 1\nkey 2", 1}, {"key 2\nkey 1", 2}};
  for (const auto& c : cases) {
    TestProgram t(c.keys + "\nwait 1");
    // 7 is no language, so a run that failed to set the field would show.
    t.program.language = 7;
    EXPECT_EQ(t.run(StartUp).detail, "") << c.keys;
    EXPECT_EQ(t.program.language, c.language) << c.keys;
    EXPECT_EQ(t.program.display.screen.gridUtf8(), banner);
  }
}

TEST(StartUp, SeedsTheGeneratorAndNamesTheModulesExtension) {
  TestProgram t("key 1", 1234);
  Program& p = t.program;
  p.moduleExtension.clear();
  // These draws move the generator on from its seed. Only if StartUp seeds it again can the five
  // draws after it equal those of a fresh Rng(1234).
  for (int i = 0; i < 5; ++i) Random(p);
  t.run(StartUp);
  Rng fresh(1234);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random(p), fresh.next());
  EXPECT_EQ(p.moduleExtension, ".PBC");
}

// The unlock file: trimmed lines compared exactly with the five codes.
TEST(StartUp, TheUnlockFileOpensTheExtrasOfItsCodes) {
  const auto& code = kUnlockCodeValues;
  auto all = [](std::string a, std::string b, std::string c, std::string d, std::string e) {
    return std::array<std::string, 5>{a, b, c, d, e};
  };
  const std::array<std::string, 5> none{};
  const std::string c1(code[0]), c2(code[1]), c3(code[2]), c4(code[3]), c5(code[4]);
  std::string lower = c2;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Each code is expected at its own index, whatever its line in the file, and an index without a
  // match is an empty string. `extras` depends only on whether the file holds anything: unknown
  // lines give 1 with no code set, while an empty file gives 0 and is deleted.
  const struct {
    const char* what;
    const char* file;  // null: no unlock file
    std::string bytes;
    std::array<std::string, 5> codes;
    int extras;
    bool existsAfter;
  } cases[] = {
      {"no file", nullptr, "", none, 0, false},
      {"an empty file", "DATA/EXTRAS.DAT", "", none, 0, false},
      {"a code with blanks around", "DATA/EXTRAS.DAT", "    " + c3 + "  \r\n",
       all("", "", c3, "", ""), 1, true},
      {"all five in any order, one twice", "DATA/EXTRAS.DAT",
       c5 + "\r\n" + c2 + "\r\n" + c4 + "\r\n" + c2 + "\r\n" + c1 + "\r\n" + c3 + "\r\n",
       all(c1, c2, c3, c4, c5), 1, true},
      {"a code in lower case", "DATA/EXTRAS.DAT", lower + "\r\n", none, 1, true},
      {"unknown lines", "DATA/EXTRAS.DAT", "HELLO\r\n" + c1 + " X\r\n\r\n", none, 1, true},
      {"a code split over two lines", "DATA/EXTRAS.DAT", c4.substr(0, 4) + "\r\n" + c4.substr(4),
       none, 1, true},
      {"a code between tabs", "DATA/EXTRAS.DAT", "\t" + c1 + "\t\r\n", none, 1, true},
      {"a last line without its end", "DATA/EXTRAS.DAT", "junk\r\n" + c5, all("", "", "", "", c5),
       1, true},
      {"a last code ended by a lone CR", "DATA/EXTRAS.DAT", "junk\r\n" + c5 + "\r",
       all("", "", "", "", c5), 1, true},
      {"lone CRs between lines", "DATA/EXTRAS.DAT", c1 + "\r" + c4 + "\r", all(c1, "", "", c4, ""),
       1, true},
      {"bare line feeds", "DATA/EXTRAS.DAT", c1 + "\n" + c4 + "\n", all(c1, "", "", c4, ""), 1,
       true},
      {"one empty line", "DATA/EXTRAS.DAT", "\r\n", none, 1, true},
      {"the name in other letter case", "DATA/extras.dat", c2 + "\r\n", all("", c2, "", "", ""), 1,
       true},
  };
  for (const auto& c : cases) {
    TestProgram t("key 2");
    if (c.file) t.folder.write(c.file, c.bytes);
    // Neither value can come from the scan, so the checks below show that StartUp sets both fields
    // in every case, even without a file.
    t.program.unlockCodes.fill("stale");
    t.program.extrasAvailable = 7;
    const RunResult r = t.run(StartUp);
    EXPECT_FALSE(r.platformError) << c.what << ": " << r.detail;
    EXPECT_EQ(t.program.unlockCodes, c.codes) << c.what;
    EXPECT_EQ(t.program.extrasAvailable, c.extras) << c.what;
    // The null test comes first, so that exists() is not called without a name.
    EXPECT_EQ(c.file != nullptr && t.folder.exists(c.file), c.existsAfter) << c.what;
    if (c.existsAfter) {
      EXPECT_EQ(t.folder.read(c.file), c.bytes) << c.what << ": only read";
    }
  }
}

// Through the whole program to the main menu: the extras entry is there when the unlock file
// held anything at all, and not after an empty one (which is gone).
TEST(StartUp, TheMainMenuOffersTheExtrasOnlyAfterAnUnlockFileWithLines) {
  const std::string toMenu =
      "key 1\nwait 0.5\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\n"
      "until \"Choose your option:\"\nwait 0.5\n";
  const struct {
    const char* what;
    const char* bytes;  // null: no unlock file
    bool extras;
  } cases[] = {
      {"unknown lines", "NOT A CODE\r\nnor this\r\n", true},
      {"an empty file", "", false},
      {"no file", nullptr, false},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    if (c.bytes) folder.write("DATA/EXTRAS.DAT", c.bytes);
    const test::GameRun run = RunGame(folder, toMenu);
    // The menu has to be reached first; otherwise the cases that expect no extras entry would pass
    // on any other screen.
    ASSERT_TRUE(run.screen.showsText("Choose your option:")) << c.what << "\n" << run.endLine;
    EXPECT_EQ(run.screen.showsText("EXTRAS"), c.extras) << c.what;
    // One flag serves both checks: the file with lines is kept, the empty one is deleted by the
    // program, and the third case never had one.
    EXPECT_EQ(folder.exists("DATA/EXTRAS.DAT"), c.extras) << c.what;
  }
}

}  // namespace
}  // namespace qm::startup_test
