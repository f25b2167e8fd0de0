/*
 * Checks the enemy catalogue and its cards: names by language, the statistics and frame on a card,
 * the pictures, and the typing of an enemy's passage into the box below. The card and text tests
 * write script files of numbered passages to a temporary game folder, run one operation under a
 * scripted keyboard, and then read the text grid, colours and pixels left on the screen. When the
 * key script runs out during a wait, the run ends as HostStopped with the screen still in place,
 * which is how a card is examined while it is on show.
 */
#include "viewers/enemies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display.h"
#include "viewers/pictures.h"
#include "viewers/screen_probe.h"
#include "viewers/script_display.h"

namespace qm::enemies_test {
namespace {
using test::ProbeRun;
using test::TypingCues;

// A script file of 548 passages: passage n is "passage n", except those given.
std::string ScriptFile(const std::vector<std::pair<int, std::string>>& passages) {
  std::string file;
  for (int n = 1; n <= 548; ++n) {
    std::string plain = "passage " + std::to_string(n);
    // The list is searched to its end, so of two texts for the same number the later one counts.
    for (const auto& [number, text] : passages)
      if (number == n) plain = text;
    file += *EncodeScriptLine(plain) + "\r\n";
  }
  return file;
}

// Both script files get the same passages, so a card's language changes its name and labels but
// not its passage.
struct Card : ProbeRun {
  Card(const std::string& keys, int language, const std::vector<std::pair<int, std::string>>& texts)
      : ProbeRun(keys, {}, language) {
    folder.write("DATA/KEL-TEX1.DAT", ScriptFile(texts));
    folder.write("DATA/KEL-TEX2.DAT", ScriptFile(texts));
  }
  RunResult show(int n) {
    return run([n](Program& p) {
      SetGraphicsMode(p);
      ShowEnemy(p, n);
    });
  }
  // Types a passage by its own number without drawing a card, whereas show takes an enemy's
  // number.
  RunResult type(int passage) {
    return run([passage](Program& p) {
      SetGraphicsMode(p);
      ShowEnemyText(p, passage);
    });
  }
  const Screen& screen() const { return program.display.screen; }
};

// Columns count from 1 as on the screen, while the string starts at 0, hence the subtraction.
std::string At(const Screen& s, int row, int col, std::size_t length) {
  return s.rowText(row).substr(static_cast<std::size_t>(col - 1), length);
}

TEST(EnemyCatalogue, NamesEachEnemyInTheCurrentLanguage) {
  struct Case {
    int n;
    int language;
    std::string name;
  };
  // Numbers outside 1 to 29 give an empty name, and language 3 gives the Spanish one. In code page
  // 437 "\xA2" is the accented o; the escape ends there because N is not a hexadecimal digit.
  const Case cases[] = {
      {0, 1, ""},
      {30, 2, ""},
      {-1, 1, ""},
      {1, 2, "ROACHA"},
      {8, 1, "GRIMOGRE"},
      {8, 2, "GRIMOGRO"},
      {14, 2, "GARRASAURIO"},
      {28, 1, "SHADOW OF FEAR"},
      {28, 2, "SOMBRA DE TEMOR"},
      {29, 1, "SHADOW DRAGON"},
      {29, 2, "DRAG\xA2N SOMBRA"},
      {29, 3, "DRAG\xA2N SOMBRA"},
  };
  for (const Case& c : cases) {
    test::TestProgram t("", 1, c.language);
    EXPECT_EQ(EnemyName(t.program, c.n), c.name) << c.n << " in language " << c.language;
  }
}

// Each enemy's name, statistics and passage meet on its card, each text at its place.
TEST(EnemyCatalogue, ShowsEachCardWithItsPlaces) {
  struct Place {
    int row;
    int col;
    std::string text;  // with the blank before it
  };
  struct Case {
    int n;
    int language;
    std::vector<Place> places;
  };
  // Enemy n shows passage 519 + n: 520 for the first, 548 for the last. The name must be the first
  // place of each case, because the colour check below relies on it.
  const Case cases[] = {
      {1,
       1,
       {{3, 7, " ROACHA "},
        {3, 21, " STATS:"},
        {5, 21, " ENERGY:"},
        {5, 30, " 5 "},
        {6, 21, " ATTACK:"},
        {6, 30, " 1 "},
        {7, 21, " BONUS:"},
        {7, 30, " $ 0 "},
        {14, 1, "passage 520"}}},
      {29,
       2,
       {{3, 3, " DRAG\xA2N SOMBRA "},
        {3, 21, " ESTADISTICAS:"},
        {5, 21, " ENERGIA:"},
        {5, 30, " 1500 "},
        {6, 21, " ATAQUE:"},
        {6, 30, " 35 "},
        {7, 30, " $ 99000 "},
        {14, 1, "passage 548"}}},
      {25, 1, {{3, 4, " GREEN DYGORN "}, {7, 30, " $ 5000 "}}},
      {9, 1, {{3, 8, " YOK "}}},
      {28, 2, {{3, 3, "SOMBRA DE TEMOR "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Card card("wait 5\n", c.language, {});
    EXPECT_EQ(card.show(c.n).kind, ProgramEnd::Kind::HostStopped);  // waiting for the reader
    const Screen& s = card.screen();
    for (const Place& place : c.places)
      EXPECT_EQ(At(s, place.row, place.col, place.text.size()), place.text) << place.row;
    // One column on is a letter of the name whether or not the place begins with a blank: the R of
    // ROACHA in column 8, the O of SOMBRA in column 4.
    EXPECT_EQ(s.cell(3, c.places[0].col + 1).fg, 9);
    EXPECT_EQ(s.cell(3, 22).fg, 9);
    EXPECT_EQ(s.cell(5, 22).fg, 11);
    EXPECT_EQ(s.cell(7, 31).fg, 11);
    // The picture's frame: white outside, black just inside.
    EXPECT_EQ(s.pixel(46, 50), 15);
    EXPECT_EQ(s.pixel(113, 30), 15);
    EXPECT_EQ(s.pixel(47, 50), 0);
    EXPECT_EQ(s.pixel(112, 80), 0);
  }
}

// Every picture of the library keeps inside the card's picture frame and draws something.
TEST(EnemyCatalogue, KeepsEveryPictureInsideItsFrame) {
  for (int n = 1; n <= kEnemyCount; ++n) {
    SCOPED_TRACE(EnemyRecord(n).englishName);
    test::TestProgram t;
    // The picture is drawn without its card, so every pixel that is not black belongs to it.
    t.run([n](Program& p) {
      SetGraphicsMode(p);
      DrawPicture(p, EnemyRecord(n).picture);
    });
    const Screen& s = t.program.display.screen;
    int inside = 0, outside = 0;
    // The frame's white lines at x = 46 and 113 and the black ones inside them leave x = 48 to
    // 111, which is 64 pixels; y = 32 to 79 gives 48.
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, y) != 0) (x >= 48 && x <= 111 && y >= 32 && y <= 79 ? inside : outside)++;
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 200);
  }
}

TEST(EnemyCatalogue, UsesEachPictureOnce) {
  // One place more than there are enemies lets the picture number be the index. A number past the
  // end makes at() throw, which fails the test.
  std::vector<int> uses(kEnemyCount + 1);
  for (int n = 1; n <= kEnemyCount; ++n)
    ++uses.at(static_cast<std::size_t>(EnemyRecord(n).picture));
  for (int picture = 1; picture <= kEnemyCount; ++picture)
    EXPECT_EQ(uses[static_cast<std::size_t>(picture)], 1) << picture;
}

TEST(EnemyText, LaysThePassageOutInTheTenRowBox) {
  const std::string longRow(45, 'x');
  std::string tall;
  // Twelve rows for a box of ten: r0 to r9 fill rows 14 to 23, and r10 and r11 must not spill into
  // rows 24 and 25.
  for (int row = 0; row < 12; ++row) tall += "r" + std::to_string(row) + "*";
  struct Case {
    std::string passage;
    std::string keys;
    std::vector<std::pair<int, std::string>> rows;  // whole 40-column rows
  };
  const Case cases[] = {
      // "<" and ">" are plain text here; "*" goes to column 1 of the next row.
      {"ab<12>c*second", "wait 5\n", {{14, "ab<12>c"}, {15, "second"}, {13, ""}}},
      // Text past column 40 or row 23 is cut at the box's edge.
      {longRow + "*next", "wait 5\n", {{14, std::string(40, 'x')}, {15, "next"}}},
      {tall, "wait 5\n", {{14, "r0"}, {23, "r9"}, {24, ""}, {25, ""}}},
      // A page break waits; the next page starts again at row 14 on a cleared box.
      {"one*two/three", "wait 2\nkey x\nwait 2\n", {{14, "three"}, {15, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passage);
    Card card(c.keys, 1, {{530, c.passage}});
    EXPECT_EQ(card.type(530).kind, ProgramEnd::Kind::HostStopped);
    // An expected text may have at most 40 characters, or the unsigned subtraction for the padding
    // wraps round.
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(card.screen().rowText(row), text + std::string(40 - text.size(), ' ')) << row;
    EXPECT_EQ(card.screen().cell(14, 1).fg, 15);
  }
}

TEST(EnemyText, ShowsThePageBreakMarkAtTheBoxCorner) {
  // Four looks at the screen within 0.09 seconds, while the passage waits at its page break.
  ProbeRun probe("wait 5\n", {0.5, 0.53, 0.56, 0.59});
  probe.folder.write("DATA/KEL-TEX1.DAT", ScriptFile({{520, "a/b"}}));
  probe.run([](Program& p) {
    SetGraphicsMode(p);
    ShowEnemyText(p, 520);
  });
  ASSERT_EQ(probe.host.screens.size(), 4u);
  int shown = 0;
  for (const Screen& s : probe.host.screens) shown += s.cell(23, 40).ch == 16;
  // The mark must be there in at least one screen and missing from at least one, which shows that
  // it blinks.
  EXPECT_GE(shown, 1);
  EXPECT_LE(shown, 3);
}

// The typing cue needs only the typing flag: the script viewer's delay option does not silence
// it. A key during typing silences the rest of its page; the next page sounds again.
TEST(EnemyText, TypesWithTheCueWhateverTheDelayOption) {
  struct Case {
    std::string passage;
    std::string keys;
    int cues;
  };
  // "*" makes no sound, so "ab<>*c" gives 5 cues, but characters cut off past column 40 still do,
  // so 45 give 45. A cue, a 64th note at tempo 120, lasts 2 / 64 = 0.03125 seconds; a key at 0.05
  // therefore falls in the second, and "klm" adds 3.
  const Case cases[] = {
      {"ab<>*c", "wait 5\n", 5},
      {std::string(45, 'x'), "wait 5\n", 45},
      {"abcdefghij/klm", "wait 0.05\nkey x\nwait 1\nkey y\nwait 1\n", 2 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passage);
    Card card(c.keys, 1, {{520, c.passage}});
    card.program.scriptDelay = 0;
    card.type(520);
    EXPECT_EQ(TypingCues(card.program), c.cues);
  }
}

TEST(EnemyText, ReturnsAfterAKeyWithTheBoxAndPanelsBlank) {
  // The 23 sounding characters take about 0.72 seconds, so the key at 2 seconds meets the wait
  // after the text. The last wait leaves the host time to spare, so that the run can end as
  // Finished.
  Card card("wait 2\nkey x\nwait 2\n", 1, {{520, "a short text*on two rows"}});
  EXPECT_EQ(card.show(1).kind, ProgramEnd::Kind::Finished);
  const Screen& s = card.screen();
  for (int row = 14; row <= 23; ++row) EXPECT_EQ(s.rowText(row), std::string(40, ' ')) << row;
  bool panelsBlack = true;
  // Only the insides of the two panels are checked: x = 152 to 159 is the divider between them,
  // and the outer 8 pixels are the bevel, which stays.
  for (int y = 8; y <= 87; ++y)
    for (int x = 8; x <= 311; ++x)
      if ((x <= 151 || x >= 160) && s.pixel(x, y) != 0) panelsBlack = false;
  EXPECT_TRUE(panelsBlack);
}

}  // namespace
}  // namespace qm::enemies_test
