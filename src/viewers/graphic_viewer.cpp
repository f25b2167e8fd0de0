#include "viewers/graphic_viewer.h"

#include <string>

#include "game/cursor_mark.h"
#include "game/viewer_keys.h"
#include "game/write_at.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "viewers/pictures.h"

namespace qm {
namespace {

constexpr int kViewRow = 4;
constexpr int kReturnRow = 5;
static_assert(kReturnRow == kViewRow + 1);  // as ReadNumberRowKey takes it
constexpr int kEntryCount = 43;
constexpr int kMarkColumn = 4;

// The number's sign blank falls in column 19; the three extra blanks wipe a longer number's
// digits.
void DrawNumberField(Program& p, int entry) {
  SetColor(p, 14);
  Locate(p, kViewRow, 19);
  PrintNumber(p, entry);
  PrintLine(p, "   ");
}

void DrawViewer(Program& p, int selectedRow, int entry) {
  WriteLineAt(p, 2, 5, 14, Say(p, "GRAPHIC VIEWER:", "VISOR DE GRAFICOS:"));
  WriteLineAt(p, kViewRow, 5, 15, Say(p, "VIEW GRAPHIC:", "VER GRAFICO:"));
  WriteLineAt(p, kReturnRow, 5, 15, Say(p, "RETURN", "REGRESAR"));
  WriteCursorMark(p, selectedRow, kMarkColumn);
  DrawNumberField(p, entry);
}

// The entry alone on a light-grey screen until a key is pressed after the drawing.
void ShowEntry(Program& p, int entry) {
  FillBox(p, 0, 0, 319, 199, 7);
  DrawPortrait(p, entry);
  FlushKeys(p);
  while (PollKey(p).empty()) {
  }
  FillBox(p, 0, 0, 319, 199, 0);
}

}  // namespace

void GraphicViewer(Program& p) {
  SetGraphicsMode(p);
  int selectedRow = kViewRow;
  int entry = 1;
  DrawViewer(p, selectedRow, entry);
  NumberRowLoop(
      p, selectedRow, entry, kEntryCount, kViewRow, kMarkColumn, [&] { DrawNumberField(p, entry); },
      [&] {
        ShowEntry(p, entry);
        DrawViewer(p, selectedRow, entry);
      });
  SetHiResMode(p);
}

}  // namespace qm
