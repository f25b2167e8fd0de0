/*
 * Holds the table of enemies and draws the card of one of them over the bestiary's two panels.
 * ShowEnemy looks up the record, paints the picture, name and statistics, and then has
 * ShowEnemyText type the description below. That call holds the card on the screen until the
 * closing key press, after which the panels are blanked for the next card. Enemy numbers start at
 * 1, both for the record and for the description passage.
 */
#include "viewers/enemies.h"

#include <array>
#include <string>

#include "core/helpers.h"
#include "core/text_box.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "sound/cues.h"
#include "viewers/pictures.h"
#include "viewers/script_display.h"

namespace qm {
namespace {

// clang-format off
constexpr std::array<Enemy, kEnemyCount> kEnemies{{
  /*  1 */ {"ROACHA",         "ROACHA",          5,    1,  0,     1},
  /*  2 */ {"RED ROACHA",     "ROACHA ROJO",     12,   5,  5,     20},
  /*  3 */ {"RED ROACHA 2",   "ROACHA ROJO 2",   12,   5,  5,     26},
  /*  4 */ {"VAMPBAT",        "VAMPBAT",         6,    1,  0,     2},
  /*  5 */ {"ICEBAT",         "ICEBAT",          14,   5,  5,     19},
  /*  6 */ {"POLTERGHOST",    "POLTERGHOST",     13,   6,  5,     9},
  /*  7 */ {"EMBERGHOST",     "EMBERGHOST",      15,   6,  10,    27},
  /*  8 */ {"GRIMOGRE",       "GRIMOGRO",        10,   3,  10,    8},
  /*  9 */ {"YOK",            "YOK",             25,   1,  5,     10},
  /* 10 */ {"RATAGOR",        "RATAGOR",         15,   7,  10,    12},
  /* 11 */ {"CROWL",          "CROWL",           8,    2,  0,     16},
  /* 12 */ {"TOAGGER",        "TOAGGER",         20,   7,  10,    13},
  /* 13 */ {"PIGMI",          "PIGMI",           9,    5,  5,     11},
  /* 14 */ {"CLAWSAUR",       "GARRASAURIO",     9,    8,  15,    15},
  /* 15 */ {"LAVASAUR",       "LAVASAURIO",      15,   12, 20,    29},
  /* 16 */ {"ELECTROSAUR",    "ELECTROSAURIO",   15,   10, 10,    25},
  /* 17 */ {"ICE KREET",      "ICE KREET",       25,   5,  15,    14},
  /* 18 */ {"FIRE KREET",     "FIRE KREET",      20,   5,  20,    28},
  /* 19 */ {"ELEC KREET",     "ELEC KREET",      30,   4,  10,    23},
  /* 20 */ {"DARK KREET",     "DARK KREET",      26,   12, 30,    21},
  /* 21 */ {"DARKLING",       "DARKLING",        11,   9,  15,    17},
  /* 22 */ {"ELEKLING",       "ELEKLING",        20,   6,  10,    24},
  /* 23 */ {"KLAWKILL",       "KLAWKILL",        75,   15, 50,    7},
  /* 24 */ {"DARKKLAW",       "DARKKLAW",        29,   15, 30,    22},
  /* 25 */ {"GREEN DYGORN",   "DYGORN VERDE",    300,  15, 5000,  3},
  /* 26 */ {"RED DYGORN",     "DYGORN ROJO",     500,  20, 20000, 4},
  /* 27 */ {"NIGHTMARE",      "NIGHTMARE",       32,   18, 0,     18},
  /* 28 */ {"SHADOW OF FEAR", "SOMBRA DE TEMOR", 1000, 20, 10000, 5},
  /* 29 */ {"SHADOW DRAGON",  "DRAGóN SOMBRA",   1500, 35, 99000, 6},
}};
// clang-format on

// The description's box: rows 14-23, columns 1-40, cleared whole at a page break.
constexpr PassageBox kEnemyBox{14, 23, 1, 40, 1, false};

}  // namespace

// at() checks the index: 30 throws std::out_of_range, and so does 0, because the cast turns -1
// into a huge value.
const Enemy& EnemyRecord(int n) {
  return kEnemies.at(static_cast<std::size_t>(n - 1));
}

std::string EnemyName(const Program& p, int n) {
  // Tested before the lookup, so that a number outside the table gives an empty name instead of an
  // exception.
  if (n < 1 || n > kEnemyCount) return "";
  const Enemy& enemy = EnemyRecord(n);
  return Say(p, enemy.englishName, enemy.spanishName);
}

void ShowEnemy(Program& p, int n) {
  const Enemy& enemy = EnemyRecord(n);
  DrawPicture(p, enemy.picture);
  // The two outlines surround the 64 by 48 pixels from (48, 32) to (111, 79). They come after the
  // picture and so cover whatever it drew on those lines.
  DrawBox(p, 46, 30, 113, 81, 15);
  DrawBox(p, 47, 31, 112, 80, 0);
  const std::string name = EnemyName(p, n);
  SetColor(p, 9);
  // Centres the name in the 16 columns from 3 on: the 6 letters of "ROACHA" start at 3 + 10 / 2 =
  // 8, and a 15-character name starts at 3.
  Locate(p, 3, 3 + (16 - static_cast<int>(name.size())) / 2);
  PrintLine(p, name);
  Locate(p, 3, 22);
  PrintLine(p, Say(p, "STATS:", "ESTADISTICAS:"));
  SetColor(p, 11);
  Locate(p, 5, 22);
  PrintLine(p, Say(p, "ENERGY:", "ENERGIA:"));
  Locate(p, 6, 22);
  PrintLine(p, Say(p, "ATTACK:", "ATAQUE:"));
  Locate(p, 7, 22);
  PrintLine(p, "BONUS:");
  Locate(p, 5, 31);
  PrintLine(p, IntToStr(enemy.energy));
  Locate(p, 6, 31);
  PrintLine(p, IntToStr(enemy.attack));
  Locate(p, 7, 31);
  PrintText(p, "$");
  PrintNumber(p, enemy.bonus);
  PrintLine(p);
  // Returns only after the key press that ends the description, so the panels must be cleared
  // after it, not before.
  ShowEnemyText(p, kEnemyPassageBase + n);
  // The fills stop at the inner edge of the 8-pixel frames. Pixels 152-159 are the divider between
  // the panels and stay.
  FillBox(p, 8, 8, 151, 87, 0);
  FillBox(p, 160, 8, 311, 87, 0);
}

// Sound is always on here, whatever scriptDelay says, unlike in ShowScriptLine. As kEnemyBox has
// no portrait markers, "<" and ">" would print as ordinary characters, while "*" and "/" still
// break rows and pages.
void ShowEnemyText(Program& p, int passage) {
  TypeOutPassage(p, passage, kEnemyBox, true);
}

}  // namespace qm
