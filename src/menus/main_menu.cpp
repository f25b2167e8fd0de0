/*
 * Shows the main menu and returns the player's choice as a code. MainMenu draws the picture, may
 * wait for Enter, then repeats BuildMenu and MenuKeyLoop until the loop yields a code other than
 * 0; leaving the extras list gives 0 and so a fresh list. The melody has no timer of its own: the
 * key loops play one step before each poll, with the position kept in p.menuMelody. The language
 * decides the columns and which picture is read.
 */
#include "menus/main_menu.h"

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
// From column 18 the 45 characters end at column 62, leaving 17 columns to the left and 18 to the
// right on an 80-column row.
static_assert(Cp437Length(kNotice) == 45);

constexpr int kNoticeRow = 13;
constexpr int kNoticeColumn = 18;
constexpr int kNoticeColour = 4;
constexpr int kTextColour = 7;
constexpr int kChooseRow = 15;     // "Choose your option:"
constexpr int kFirstHelpRow = 25;  // the three help lines
constexpr int kCaptionWidth = 28;  // the blanks that clear a caption
constexpr int kPressEnterRow = 21;
constexpr int kPressEnterColumn = 33;

constexpr std::string_view kPressEnterEnglish = "  PRESS ENTER ";
constexpr std::string_view kPressEnterSpanish = "PRESIONE ENTER";
// Equal lengths let WaitForEnter clear either prompt with the same run of blanks.
static_assert(kPressEnterEnglish.size() == 14 && kPressEnterSpanish.size() == 14);

// The list's column: 6 in English, 3 in Spanish.
int ItemColumn(const Program& p) {
  return p.language == 1 ? 6 : 3;
}
// EXIT GAME: right below EXTRAS, or in its place.
int ExitRow(const Program& p) {
  // Also the last row the cursor mark can reach, since MenuKeyLoop passes it as the lower limit.
  return p.extrasAvailable == 1 ? kExtrasRow + 1 : kExtrasRow;
}

void DrawMenuPicture(Program& p) {
  OpenForInput(p, kMenuPictureFile, kPictureFileNumber);
  const int skipped = p.language == 1 ? 10 : 50;
  for (int i = 0; i < skipped; ++i) ReadLine(p, kPictureFileNumber);
  for (int i = 0; i < kPictureLines; ++i) {
    // The place given to DrawMacro with each line. The + 2 drops the leading dot and backslash of
    // the path, and the first English line is numbered 10 + 0 + 1 = 11.
    const std::string where =
        std::string(kMenuPictureFile + 2) + ", line " + std::to_string(skipped + i + 1);
    DrawMacro(p, ReadLine(p, kPictureFileNumber), where);
  }
  Close(p, kPictureFileNumber);
}

void WaitForEnter(Program& p) {
  WriteAt(p, kPressEnterRow, kPressEnterColumn, kTextColour,
          p.language == 1 ? kPressEnterEnglish : kPressEnterSpanish);
  // Drops earlier keys, so that an Enter already waiting doesn't dismiss the prompt at once.
  FlushKeys(p);
  for (;;) {
    MenuMelodyStep(p);
    if (PollKey(p) == kKeyEnter) break;
  }
  // Row 21 belongs to the file list too, so the prompt is cleared before BuildMenu draws there.
  WriteAt(p, kPressEnterRow, kPressEnterColumn, kTextColour,
          std::string(kPressEnterEnglish.size(), ' '));
}

// The list, its help lines, the cursor mark on the first file and the captions.
void BuildMenu(Program& p) {
  const int col = ItemColumn(p);
  WriteAt(p, kChooseRow, 1, kTextColour, Say(p, "Choose your option:", "Elija su opción:"));
  for (int row = kFirstMenuRow; row <= kLastFileRow; ++row) {
    WriteAt(p, row, col, kTextColour, Say(p, "FILE", "ARCHIVO"));
    PrintNumber(p, SlotOfRow(row));
    PrintText(p, ":");
  }
  if (p.extrasAvailable == 1) WriteAt(p, kExtrasRow, col, kTextColour, "EXTRAS");
  WriteAt(p, ExitRow(p), col, kTextColour, Say(p, "EXIT GAME", "SALIR DEL JUEGO"));
  WriteAt(p, kFirstHelpRow, 1, kTextColour, Say(p, "ENTER = Open file.", "ENTER = Abrir archivo."));
  WriteAt(p, kFirstHelpRow + 1, 1, kTextColour,
          Say(p, "DEL   = Delete file.", "DEL   = Borrar archivo."));
  WriteAt(p, kFirstHelpRow + 2, 1, kTextColour,
          Say(p, "C     = Copy file.", "C     = Copiar archivo."));
  WriteCursorMark(p, kFirstMenuRow, MenuCursorColumn(p));
  DrawSlotSummaries(p);
}

// The menu's key loop: a choice code, or 0 when the extras list was left and the list must be
// built again.
int MenuKeyLoop(Program& p) {
  // Must match the row on which BuildMenu wrote the cursor mark.
  int row = kFirstMenuRow;
  const bool extras = p.extrasAvailable == 1;
  for (;;) {
    const std::string key = NextMenuKey(p);
    if (MoveCursorMarkByKey(p, key, row, kFirstMenuRow, ExitRow(p), MenuCursorColumn(p))) continue;
    if (key == kKeyEnter) {
      if (extras && row == kExtrasRow) return ExtrasMenu(p);
      // EXIT GAME is choice 6 on either row.
      const int chosen = row == ExitRow(p) ? kExtrasRow : row;
      PlayCue(p, kCueChosen);
      return SlotOfRow(chosen);
    } else if (key == "C" && row <= kLastFileRow) {
      CopySaveFile(p, row);
    } else if (key == kKeyDelete && row <= kLastFileRow) {
      DeleteSaveFile(p, row);
    }
  }
}

}  // namespace

int MenuCursorColumn(const Program& p) {
  return p.language == 1 ? 4 : 1;
}

// Plays one melody step before each poll, so a loop that keeps asking for keys keeps the music
// going. Upper case makes c work like C.
std::string NextMenuKey(Program& p) {
  MenuMelodyStep(p);
  return UpperCase(PollKey(p));
}

// Mode 0 stops at the PRESS ENTER prompt first; any other mode goes straight to the list, as
// TopLevelFlow asks on every visit after the first.
int MainMenu(Program& p, int mode) {
  SetHiResMode(p);
  p.scriptPortraits = 1;
  p.scriptDelay = 1;
  DrawMenuPicture(p);
  WriteAt(p, kNoticeRow, kNoticeColumn, kNoticeColour, kNotice);
  PlayMacro(p, "mfl32ml");
  // Restarts the melody on each entry to the menu, but not when the list is rebuilt after the
  // extras.
  p.menuMelody = {1, 1};
  if (mode == 0) WaitForEnter(p);
  for (;;) {
    BuildMenu(p);
    if (const int code = MenuKeyLoop(p); code != 0) return code;
  }
}

void DrawSlotSummaries(Program& p) {
  for (int row = kFirstMenuRow; row <= kLastFileRow; ++row) {
    Locate(p, row, kCaptionColumn);
    // Clears the full caption width, so that a shorter caption leaves nothing of a longer one
    // behind.
    PrintText(p, std::string(kCaptionWidth, ' '));
    const SlotSummary& summary = p.slotSummary[static_cast<std::size_t>(SlotOfRow(row))];
    SetColor(p, summary.captionColour);
    Locate(p, row, kCaptionColumn);
    PrintText(p, summary.caption);
  }
}

}  // namespace qm
