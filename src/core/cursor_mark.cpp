/*
 * Draws, blanks and moves the mark beside a selected row; the caller's row variable is the only
 * record of where it stands.
 */
#include "core/cursor_mark.h"

#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace qm {

void WriteCursorMark(Program& p, int row, int col) {
  SetColor(p, kCursorMarkColour);
  Locate(p, row, col);
  PrintText(p, std::string(1, kCursorMark));
}

void EraseCursorMark(Program& p, int row, int col) {
  SetColor(p, kCursorMarkColour);
  Locate(p, row, col);
  PrintText(p, " ");
}

void MoveCursorMark(Program& p, int& row, int newRow, int col) {
  // Must come before row changes, or the old mark would stay on the screen.
  EraseCursorMark(p, row, col);
  row = newRow;
  WriteCursorMark(p, row, col);
}

bool MoveCursorMarkByKey(Program& p, std::string_view key, int& row, int first, int last, int col) {
  if (key == kKeyUp) {
    if (row > first) MoveCursorMark(p, row, row - 1, col);
    return true;
  }
  if (key == kKeyDown) {
    if (row < last) MoveCursorMark(p, row, row + 1, col);
    // Also true at the last row, so ReadNumberRowKey looks no further at the key.
    return true;
  }
  return false;
}

}  // namespace qm
