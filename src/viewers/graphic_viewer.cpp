#include "viewers/graphic_viewer.h"

#include <string>

#include "core/cursor_mark.h"
#include "core/viewer_keys.h"
#include "core/write_at.h"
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

// The number's sign blank falls in column 19.
void DrawNumberField(Program& p, int entry) {
  WriteNumberField(p, kViewRow, 19, entry);
}

void DrawViewer(Program& p, int selectedRow, int entry) {
  DrawNumberRowScreen(
      p, {2, kViewRow, "GRAPHIC VIEWER:", "VISOR DE GRAFICOS:", "VIEW GRAPHIC:", "VER GRAFICO:"},
      selectedRow, kMarkColumn);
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
