/*
 * Supports typing a passage into a box of text rows: clearing it, printing within its edges and
 * pausing for the player. The pauses poll the keyboard until a key arrives.
 */
#include "core/text_box.h"

#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/music.h"

namespace qm {
namespace {

constexpr char kPageBreakMark = 16;  // the right-pointing triangle

}  // namespace

void BlankTextRows(Program& p, int firstRow, int lastRow, int col, int width) {
  for (int row = firstRow; row <= lastRow; ++row) {
    Locate(p, row, col);
    PrintText(p, std::string(static_cast<std::size_t>(width), ' '));
  }
}

// The key is polled only after the triangle has been shown and blanked, so it appears at least
// once and the cell is left blank.
void WaitAtPageBreak(Program& p, int lastRow, int lastColumn) {
  do {
    Locate(p, lastRow, lastColumn);
    PrintText(p, std::string(1, kPageBreakMark));
    PlayMacro(p, "p32");
    Locate(p, lastRow, lastColumn);
    PrintText(p, " ");
    PlayMacro(p, "p32");
  } while (PollKey(p).empty());
}

void PrintInBox(Program& p, int row, int column, char c, int lastRow, int lastColumn) {
  // Only the far edges are tested; row and column must already lie at or beyond the box's top
  // left.
  if (row > lastRow || column > lastColumn) return;
  Locate(p, row, column);
  PrintText(p, std::string(1, c));
}

void WaitAtPassageEnd(Program& p) {
  FlushKeys(p);
  while (PollKey(p).empty()) {
  }
  FlushKeys(p);
}

}  // namespace qm
