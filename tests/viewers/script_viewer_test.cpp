/*
 * Drives ScriptViewer with scripted keys over a generated passage file and checks the screen and
 * option values that remain. Each test builds a Viewer, whose constructor writes the data files,
 * may adjust its program, then calls open() once and reads the screen. The end kind tells whether
 * the viewer came back by itself or was still waiting when the host stopped it.
 */
#include "viewers/script_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "support/game_run.h"
#include "viewers/script_display.h"
#include "viewers/viewer_keys.h"

namespace qm::script_viewer_test {
namespace {
using test::ExpectMarkOn;
using test::ExpectReturned;
using test::Repeat;

// Passage n of the English script reads "P" and n.
std::string ScriptFile() {
  std::string file;
  // EncodeScriptLine gives no value for text it cannot store, and the result is dereferenced
  // unchecked, so passage texts here must stay encodable.
  for (int n = 1; n <= 548; ++n) file += *EncodeScriptLine("P" + std::to_string(n)) + "\r\n";
  return file;
}

// Both language files hold the same passages, so the language changes the viewer's own texts but
// not what a passage reads.
struct Viewer : test::TestProgram {
  explicit Viewer(const std::string& keys, int language = 1) : TestProgram(keys, 1, language) {
    folder.write("DATA/KEL-TEX1.DAT", ScriptFile());
    folder.write("DATA/KEL-TEX2.DAT", ScriptFile());
  }
  RunResult open() {
    return run([](Program& p) { ScriptViewer(p); });
  }
  const Screen& screen() const { return program.display.screen; }
  // Screen columns count from 1 and string positions from 0, so column 16 is position 15.
  std::string from16(int row, std::size_t length) const {
    return screen().rowText(row).substr(15, length);
  }
};

std::string Lefts(int n) {
  return Repeat("key Left\nwait 0.01\n", n);
}

TEST(ScriptViewer, StepsThroughThePassagesAndRows) {
  struct Case {
    std::string keys;
    std::string number;  // from column 16
    int markRow;
  };
  // The line number's own keys: tests/core/viewer_keys_test.cpp.
  const Case cases[] = {
      {"", " 1     ", 7},
      {"key Down\nkey Down\nkey Down\nkey Down\nkey Down\n", " 1     ", 10},
      {"key Down\nkey Down\nkey Down\nkey Left\nkey Right\n", " 1     ", 10},
      {"key Down\nkey Down\nkey Up\n", " 1     ", 8},
  };
  // The cursor stops at the last row instead of wrapping: five Downs go 7, 8, 9, 10, 10, 10. Left
  // and Right on row 10 change neither the mark nor the line number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The closing wait leaves the viewer open with no more keys, so the host stops it and its menu
    // is still there to read.
    Viewer v(c.keys + "wait 1\n");
    EXPECT_EQ(v.open().kind, ProgramEnd::Kind::HostStopped);
    EXPECT_EQ(v.from16(7, 7), c.number);
    ExpectMarkOn(v.screen(), c.markRow, 7, 10);
    EXPECT_EQ(v.program.scriptPortraits, 1);
    EXPECT_EQ(v.program.scriptDelay, 1);
  }
}

// Left, Right and Enter each toggle the option the cursor stands on.
TEST(ScriptViewer, TogglesTheOptions) {
  struct Case {
    std::string keys;
    int language;
    int portraits, delay;
    std::string portraitsText, delayText;
  };
  const Case cases[] = {
      {"", 1, 1, 1, "On ", "On "},
      {"key Down\nkey Left\n", 1, 0, 1, "Off", "On "},
      {"key Down\nkey Right\n", 1, 0, 1, "Off", "On "},
      {"key Down\nkey Enter\n", 1, 0, 1, "Off", "On "},
      {"key Down\nkey Left\nkey Left\n", 1, 1, 1, "On ", "On "},
      {"key Down\nkey Down\nkey Right\n", 1, 1, 0, "On ", "Off"},
      {"key Down\nkey Down\nkey Enter\n", 2, 1, 0, "Activado   ", "Desactivado"},
      {"key Down\nkey Left\nkey Down\nkey Enter\n", 2, 0, 0, "Desactivado", "Desactivado"},
      {"key Down\nkey Left\nkey Left\n", 2, 1, 1, "Activado   ", "Activado   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Viewer v(c.keys + "wait 1\n", c.language);
    v.open();
    EXPECT_EQ(v.program.scriptPortraits, c.portraits);
    EXPECT_EQ(v.program.scriptDelay, c.delay);
    // Padding to 12 columns also checks that a shorter text leaves no remains of a longer one:
    // "Desactivado" toggled back must read "Activado" and four blanks.
    EXPECT_EQ(v.from16(8, 12), c.portraitsText + std::string(12 - c.portraitsText.size(), ' '));
    EXPECT_EQ(v.from16(9, 12), c.delayText + std::string(12 - c.delayText.size(), ' '));
    EXPECT_EQ(v.screen().cell(8, 16).fg, 14);
  }
}

TEST(ScriptViewer, DrawsItsLabelsInSpanish) {
  Viewer v("wait 1\n", 2);
  v.open();
  const Screen& s = v.screen();
  EXPECT_EQ(s.rowText(5).substr(0, 20), "    VISOR DE TEXTOS:");
  EXPECT_EQ(s.rowText(7).substr(0, 18), "   \x10LINEA:      1 ");
  EXPECT_EQ(s.rowText(8).substr(0, 13), "    RETRATOS:");
  EXPECT_EQ(s.rowText(9).substr(0, 12), "    RETRASO:");
  EXPECT_EQ(s.rowText(10).substr(0, 12), "    REGRESAR");
  EXPECT_EQ(s.cell(5, 5).fg, 14);
  EXPECT_EQ(s.cell(7, 5).fg, 15);
}

// Passage 516 stays locked until the graphic viewer's code is known; its neighbours never are.
TEST(ScriptViewer, KeepsPassage516LockedWithoutTheCode) {
  // Counting back from passage 1 wraps round to high numbers, and each further Left gives one
  // less.
  struct Case {
    int lefts;  // from passage 1: 3 gives 517, 4 gives 516, 5 gives 515
    std::string code;
    int language;
    std::string row1, row2, row3;
  };
  const Case cases[] = {
      {4, "", 1, "This line is locked.", "Complete Hard Mode to unlock it.", ""},
      {4, "", 2, "Esta l\xA1nea est\xA0 bloqueada.",
       "Termina el Modo Dif\xA1"
       "cil",
       "para desbloquearla."},
      {4, "GRAPHIC", 1, "     P516", "", ""},
      {3, "", 1, "     P517", "", ""},
      {5, "", 1, "     P515", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lefts) + " " + c.code);
    // No key follows Enter, because a key would end the passage and clear the rows checked below.
    Viewer v(Lefts(c.lefts) + "key Enter\nwait 1\n", c.language);
    // Set before open(), since the viewer runs to its end inside that call.
    v.program.unlockCodes[3] = c.code;
    EXPECT_EQ(v.open().kind, ProgramEnd::Kind::HostStopped);
    const Screen& s = v.screen();
    EXPECT_EQ(s.rowText(1), c.row1 + std::string(40 - c.row1.size(), ' '));
    EXPECT_EQ(s.rowText(2), c.row2 + std::string(40 - c.row2.size(), ' '));
    EXPECT_EQ(s.rowText(3), c.row3 + std::string(40 - c.row3.size(), ' '));
    // Passages 515 and 517 are also tried with an empty code, so the code alone does not tell that
    // the red message is expected.
    if (c.code.empty() && c.lefts == 4) {
      EXPECT_EQ(s.cell(1, 1).fg, 12);
    }
  }
}

// The locked message stays until the next passage clears the text box.
TEST(ScriptViewer, ClearsTheLockedMessageWithTheNextPassage) {
  // Right must act as a menu key straight after the locked message. Had the message waited for a
  // key, Right would be used up and Enter would choose 516 again.
  Viewer v(Lefts(4) + "key Enter\nwait 0.1\nkey Right\nkey Enter\nwait 1\n");
  v.open();
  EXPECT_EQ(v.screen().rowText(1), "     P517" + std::string(31, ' '));
  EXPECT_EQ(v.screen().rowText(2), std::string(40, ' '));
}

TEST(ScriptViewer, LeavesWithEscapeOrFromTheWayBack) {
  // Escape is tried from row 9, an option row, and Enter from row 10, the way back.
  for (const std::string& keys : {std::string("key Down\nkey Down\nkey Escape\n"),
                                  std::string("key Down\nkey Down\nkey Down\nkey Enter\n")}) {
    SCOPED_TRACE(keys);
    Viewer v(keys + "wait 1\n");
    ExpectReturned(v.open());
    EXPECT_EQ(v.screen().mode(), ScreenMode::High);
  }
}

}  // namespace
}  // namespace qm::script_viewer_test
