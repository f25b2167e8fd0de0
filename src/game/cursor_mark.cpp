/*
 * Draws, blanks and moves a one-character mark on the text screen. Each write sets colour and
 * position before printing, and a move erases at the old row before updating the caller's row.
 */
#include "game/cursor_mark.h"

#include <string>

#include "platform/display.h"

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
  EraseCursorMark(p, row, col);
  row = newRow;
  WriteCursorMark(p, row, col);
}

}  // namespace qm
