#include "menus/main_menu.h"

#include <cstdlib>
#include <string>

#include "menus/extras.h"
#include "menus/menu_screen.h"
#include "menus/save_ops.h"
#include "platform/files.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr const char* kMenuPictureFile = ".\\DATA\\BMP-LIB4.DAT";
constexpr int kPictureFileNumber = 2;
constexpr int kPictureLines = 40;

// The notice line under the picture, the same in both languages.
constexpr std::string_view kNotice = "(C) 1997 by TAVO soft / Kelvane Entertainment";
static_assert(Cp437Length(kNotice) == 45);

constexpr std::string_view kPressEnterEnglish = "  PRESS ENTER ";
constexpr std::string_view kPressEnterSpanish = "PRESIONE ENTER";
static_assert(kPressEnterEnglish.size() == 14 && kPressEnterSpanish.size() == 14);

// The list's column: 6 in English, 3 in Spanish.
int ItemColumn(const Program& p) {
  return p.language == 1 ? 6 : 3;
}
int LastRow(const Program& p) {
  return p.extrasAvailable == 1 ? 23 : 22;
}

void DrawMenuPicture(Program& p) {
  OpenForInput(p, kMenuPictureFile, kPictureFileNumber);
  const int skipped = p.language == 1 ? 10 : 50;
  for (int i = 0; i < skipped; ++i) ReadLine(p, kPictureFileNumber);
  for (int i = 0; i < kPictureLines; ++i) DrawMacro(p, ReadLine(p, kPictureFileNumber));
  Close(p, kPictureFileNumber);
}

void WaitForEnter(Program& p) {
  WriteAt(p, 21, 33, 7, p.language == 1 ? kPressEnterEnglish : kPressEnterSpanish);
  FlushKeys(p);
  for (;;) {
    MenuMelodyStep(p);
    if (PollKey(p) == kKeyEnter) break;
  }
  WriteAt(p, 21, 33, 7, std::string(14, ' '));
}

// The list, its help lines, the cursor mark on the first file and the captions.
void BuildMenu(Program& p) {
  const int col = ItemColumn(p);
  WriteAt(p, 15, 1, 7, Say(p, "Choose your option:", "Elija su opción:"));
  for (int n = 1; n <= 5; ++n) {
    WriteAt(p, 16 + n, col, 7, Say(p, "FILE", "ARCHIVO"));
    PrintNumber(p, n);
    PrintText(p, ":");
  }
  if (p.extrasAvailable == 1) WriteAt(p, 22, col, 7, "EXTRAS");
  WriteAt(p, LastRow(p), col, 7, Say(p, "EXIT GAME", "SALIR DEL JUEGO"));
  WriteAt(p, 25, 1, 7, Say(p, "ENTER = Open file.", "ENTER = Abrir archivo."));
  WriteAt(p, 26, 1, 7, Say(p, "DEL   = Delete file.", "DEL   = Borrar archivo."));
  WriteAt(p, 27, 1, 7, Say(p, "C     = Copy file.", "C     = Copiar archivo."));
  WriteCursorMark(p, kFirstMenuRow, MenuCursorColumn(p));
  DrawSlotSummaries(p);
}

// The menu's key loop: a choice code, or 0 when the extras list was left and the list must be
// built again.
int MenuKeyLoop(Program& p) {
  int row = kFirstMenuRow;
  const bool extras = p.extrasAvailable == 1;
  for (;;) {
    const std::string key = NextMenuKey(p);
    if (key == kKeyUp) {
      if (row > kFirstMenuRow) MoveCursorMark(p, row, row - 1, MenuCursorColumn(p));
    } else if (key == kKeyDown) {
      if (row < LastRow(p)) MoveCursorMark(p, row, row + 1, MenuCursorColumn(p));
    } else if (key == kKeyEnter) {
      if (extras && row == 22) return ExtrasMenu(p);
      const int chosen = extras && row == 23 ? 22 : row;
      PlayCue(p, 2);
      return chosen - 16;
    } else if (key == "C" && row <= 21) {
      CopySaveFile(p, row);
    } else if (key == kKeyDelete && row <= 21) {
      DeleteSaveFile(p, row);
    }
  }
}

}  // namespace

int MenuCursorColumn(const Program& p) {
  return p.language == 1 ? 4 : 1;
}

void WriteAt(Program& p, int row, int col, int colour, std::string_view cp437) {
  SetColor(p, colour);
  Locate(p, row, col);
  PrintText(p, cp437);
}

std::string NextMenuKey(Program& p) {
  MenuMelodyStep(p);
  return UpperCase(PollKey(p));
}

int MainMenu(Program& p, int mode) {
  SetHiResMode(p);
  p.scriptPortraits = 1;
  p.scriptDelay = 1;
  DrawMenuPicture(p);
  WriteAt(p, 13, 18, 4, kNotice);
  PlayMacro(p, "mfl32ml");
  p.menuMelody = {1, 1};
  if (mode == 0) WaitForEnter(p);
  for (;;) {
    BuildMenu(p);
    if (const int code = MenuKeyLoop(p); code != 0) return code;
  }
}

void DrawSlotSummaries(Program& p) {
  for (int n = 1; n <= 5; ++n) {
    Locate(p, 16 + n, 15);
    PrintText(p, std::string(28, ' '));
    SetColor(p, std::atoi(p.slotSummary[2][n].c_str()));
    Locate(p, 16 + n, 15);
    PrintText(p, p.slotSummary[1][n]);
  }
}

}  // namespace qm
