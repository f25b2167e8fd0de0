#include "viewers/graphic_viewer.h"

#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "viewers/pictures.h"

namespace qm {
namespace {

constexpr int kViewRow = 4;
constexpr int kReturnRow = 5;
constexpr int kEntryCount = 43;
constexpr char kCursorMark = 16;

void DrawMark(Program& p, int row, char mark) {
  SetColor(p, 5);
  Locate(p, row, 4);
  PrintLine(p, std::string(1, mark));
}

// The number's sign blank falls in column 19; the three extra blanks wipe a longer number's
// digits.
void DrawNumberField(Program& p, int entry) {
  SetColor(p, 14);
  Locate(p, kViewRow, 19);
  PrintNumber(p, entry);
  PrintLine(p, "   ");
}

void DrawViewer(Program& p, int selectedRow, int entry) {
  SetColor(p, 14);
  Locate(p, 2, 5);
  PrintLine(p, Say(p, "GRAPHIC VIEWER:", "VISOR DE GRAFICOS:"));
  SetColor(p, 15);
  Locate(p, kViewRow, 5);
  PrintLine(p, Say(p, "VIEW GRAPHIC:", "VER GRAFICO:"));
  Locate(p, kReturnRow, 5);
  PrintLine(p, Say(p, "RETURN", "REGRESAR"));
  DrawMark(p, selectedRow, kCursorMark);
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
  for (;;) {
    const std::string key = UpperCase(PollKey(p));
    if (key == kKeyLeft) {
      if (selectedRow == kViewRow) entry = entry <= 1 ? kEntryCount : entry - 1;
      DrawNumberField(p, entry);
    } else if (key == kKeyRight) {
      if (selectedRow == kViewRow) entry = entry >= kEntryCount ? 1 : entry + 1;
      DrawNumberField(p, entry);
    } else if (key == kKeyUp) {
      if (selectedRow == kReturnRow) {
        DrawMark(p, selectedRow, ' ');
        selectedRow = kViewRow;
        DrawMark(p, selectedRow, kCursorMark);
      }
    } else if (key == kKeyDown) {
      if (selectedRow == kViewRow) {
        DrawMark(p, selectedRow, ' ');
        selectedRow = kReturnRow;
        DrawMark(p, selectedRow, kCursorMark);
      }
    } else if (key == kKeyEscape) {
      break;
    } else if (key == kKeyEnter) {
      if (selectedRow == kReturnRow) break;
      ShowEntry(p, entry);
      DrawViewer(p, selectedRow, entry);
    }
  }
  SetHiResMode(p);
}

}  // namespace qm
