// The cursor mark that every menu and viewer writes in the column left of its selected item.
#pragma once

#include "game/program.h"

namespace qm {

inline constexpr int kCursorMarkColour = 5;
inline constexpr char kCursorMark = '\x10';  // the right-pointing triangle

// The mark at (row, col) in its colour.
void WriteCursorMark(Program& p, int row, int col);
// A blank in the mark's colour over the mark at (row, col).
void EraseCursorMark(Program& p, int row, int col);
// The mark erased on row and written on newRow in the same column; row becomes newRow.
void MoveCursorMark(Program& p, int& row, int newRow, int col);

}  // namespace qm
