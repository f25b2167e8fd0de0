/*
 * Lets the user pick a script passage by number, switch two display options, and have the passage
 * typed out at the top of the screen. ScriptViewer polls for keys in a loop, changes the selected
 * row, the passage number or an option, and repaints the values after a change. The options live
 * in Program, where ShowScriptLine reads them and where they outlast the viewer; the passage
 * number is local and starts at 1 on each visit.
 */
#include "viewers/script_viewer.h"

#include <string>

#include "core/cursor_mark.h"
#include "core/viewer_keys.h"
#include "core/write_at.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "viewers/script_display.h"

namespace qm {
namespace {

constexpr int kLineRow = 7;
constexpr int kPortraitsRow = 8;
constexpr int kDelayRow = 9;
constexpr int kReturnRow = 10;
// Equal to kEnemyPassageBase, so the choice ends just before the enemy descriptions, which start
// at 520.
constexpr int kLastPassage = 519;
constexpr int kLockedPassage = 516;
constexpr int kMarkColumn = 4;

// Either text of an option has the same width, so that one overwrites the other.
std::string OptionText(const Program& p, int flag) {
  if (flag == 1) return Say(p, "On ", "Activado   ");
  return Say(p, "Off", "Desactivado");
}

void DrawLabels(Program& p) {
  WriteLineAt(p, 5, 5, 14, Say(p, "SCRIPT VIEWER:", "VISOR DE TEXTOS:"));
  WriteLineAt(p, kLineRow, 5, 15, Say(p, "LINE:", "LINEA:"));
  WriteLineAt(p, kPortraitsRow, 5, 15, Say(p, "PORTRAITS:", "RETRATOS:"));
  WriteLineAt(p, kDelayRow, 5, 15, Say(p, "DELAY:", "RETRASO:"));
  WriteLineAt(p, kReturnRow, 5, 15, Say(p, "RETURN", "REGRESAR"));
}

// The three blanks after the number wipe the digits of a longer number shown before.
void DrawValues(Program& p, int passage) {
  SetColor(p, 14);
  Locate(p, kLineRow, 16);
  PrintNumber(p, passage);
  PrintLine(p, "   ");
  Locate(p, kPortraitsRow, 16);
  PrintLine(p, OptionText(p, p.scriptPortraits));
  Locate(p, kDelayRow, 16);
  PrintLine(p, OptionText(p, p.scriptDelay));
}

// The message stands in the script display's text box until the next passage clears it.
void DrawLockedMessage(Program& p) {
  // Nothing is blanked first: ShowScriptLine leaves rows 1-3 empty when it returns, and a repeated
  // message overwrites itself.
  SetColor(p, 12);
  Locate(p, 1, 1);
  if (p.language == 1) {
    PrintLine(p, Cp437("This line is locked."));
    PrintLine(p, Cp437("Complete Hard Mode to unlock it."));
  } else {
    PrintLine(p, Cp437("Esta línea está bloqueada."));
    PrintLine(p, Cp437("Termina el Modo Difícil"));
    PrintLine(p, Cp437("para desbloquearla."));
  }
}

// Any value other than 1 counts as off, as in OptionText, so toggling it gives 1.
void Toggle(int& flag) {
  flag = flag == 1 ? 0 : 1;
}

// Left and Right on an option row toggle it, as Enter does.
void ToggleOption(Program& p, int selectedRow) {
  // The other rows match neither test, so the caller can use this on any row without checking.
  if (selectedRow == kPortraitsRow) Toggle(p.scriptPortraits);
  if (selectedRow == kDelayRow) Toggle(p.scriptDelay);
}

}  // namespace

void ScriptViewer(Program& p) {
  SetGraphicsMode(p);
  int passage = 1;
  int selectedRow = kLineRow;
  DrawLabels(p);
  WriteCursorMark(p, selectedRow, kMarkColumn);
  DrawValues(p, passage);
  for (;;) {
    const std::string key = UpperCase(PollKey(p));
    if (key == kKeyLeft) {
      if (selectedRow == kLineRow) passage = PreviousWrapped(passage, kLastPassage);
      ToggleOption(p, selectedRow);
      DrawValues(p, passage);
    } else if (key == kKeyRight) {
      if (selectedRow == kLineRow) passage = NextWrapped(passage, kLastPassage);
      ToggleOption(p, selectedRow);
      DrawValues(p, passage);
    } else if (MoveCursorMarkByKey(p, key, selectedRow, kLineRow, kReturnRow, kMarkColumn)) {
      continue;
    } else if (key == kKeyEscape) {
      break;
    } else if (key == kKeyEnter) {
      if (selectedRow == kReturnRow) break;
      if (selectedRow == kLineRow) {
        // The locked passage can be selected like the others; the lock is tested only on Enter,
        // and it holds as long as unlockCodes[3] is empty.
        if (passage == kLockedPassage && p.unlockCodes[3].empty()) {
          DrawLockedMessage(p);
        } else {
          // The passage is typed on rows 1-3 and the menu stands on rows 5-10, so nothing has to
          // be redrawn afterwards.
          ShowScriptLine(p, passage);
        }
      } else {
        ToggleOption(p, selectedRow);
        DrawValues(p, passage);
      }
    }
  }
  SetHiResMode(p);
}

}  // namespace qm
