/*
 * Shows the extras in place of the main menu's list and lets the player choose one. The lock state
 * comes from p.unlockCodes, where an empty entry means locked: DrawExtras uses it for label and
 * colour, ExtrasMenu to decide whether Enter is accepted. Going back returns 0, after which the
 * main menu builds its own list on the blanked rows.
 */
#include "menus/extras.h"

#include <array>
#include <string>
#include <string_view>

#include "menus/menu_screen.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr int kItemColumn = 6;
constexpr int kBackRow = kExtrasRow;
constexpr int kFirstExtraChoice = kChoiceScriptViewer;  // the extra on the first row
constexpr int kOpenColour = 15;
constexpr int kLockedColour = 8;

// The extras on rows 17-21: their names and the entry of unlockCodes that opens each.
struct Extra {
  std::string_view english;
  std::string_view spanish;
  int unlockEntry;
};
// The order is that of the rows and of the choice codes, so moving an entry changes the code it
// returns. unlockEntry is independent of it: the sound test, on the last row, is opened by
// unlockCodes[0].
constexpr std::array<Extra, 5> kExtras = {{
    {"SCRIPT VIEWER", "VISOR DE TEXTOS", 1},
    {"TILESET VIEWER", "VISOR DE BALDOSAS", 2},
    {"GRAPHIC VIEWER", "VISOR DE GRAFICOS", 3},
    {"BESTIARY", "BESTIARIO", 4},
    {"SOUND TEST", "PRUEBA DE SONIDO", 0},
}};

// row must be the row of an extra; the return row would index past the end of kExtras.
const Extra& ExtraOnRow(int row) {
  return kExtras[static_cast<std::size_t>(row - kFirstMenuRow)];
}

bool IsOpen(const Program& p, const Extra& extra) {
  return !p.unlockCodes[static_cast<std::size_t>(extra.unlockEntry)].empty();
}

void BlankRows(Program& p, int first, int last) {
  for (int row = first; row <= last; ++row) {
    Locate(p, row, 1);
    PrintText(p, std::string(80, ' '));
  }
}

void DrawExtras(Program& p) {
  for (int row = kFirstMenuRow; row < kBackRow; ++row) {
    const Extra& extra = ExtraOnRow(row);
    if (IsOpen(p, extra))
      WriteAt(p, row, kItemColumn, kOpenColour, Say(p, extra.english, extra.spanish));
    else
      WriteAt(p, row, kItemColumn, kLockedColour, Say(p, "LOCKED", "BLOQUEADO"));
  }
  WriteAt(p, kBackRow, kItemColumn, kOpenColour, Say(p, "RETURN", "REGRESAR"));
}

}  // namespace

int ExtrasMenu(Program& p) {
  BlankRows(p, kFirstMenuRow, 27);  // the list and the help lines below it
  DrawExtras(p);
  int row = kFirstMenuRow;
  WriteCursorMark(p, row, MenuCursorColumn(p));
  for (;;) {
    const std::string key = NextMenuKey(p);
    if (MoveCursorMarkByKey(p, key, row, kFirstMenuRow, kBackRow, MenuCursorColumn(p))) continue;
    // The return row is dealt with here, before ExtraOnRow is called, because it has no entry in
    // the table.
    if (key == kKeyEscape || (key == kKeyEnter && row == kBackRow)) {
      break;
    } else if (key == kKeyEnter) {
      if (IsOpen(p, ExtraOnRow(row))) {
        PlayCue(p, kCueChosen);
        // The first row gives 7, the third 7 + 2 = 9.
        return kFirstExtraChoice + (row - kFirstMenuRow);
      }
      PlayCue(p, kCueLocked);
    }
  }
  BlankRows(p, kFirstMenuRow, kBackRow);
  return 0;
}

}  // namespace qm
