// The cursor mark that every menu and viewer writes in the column left of its selected item.
#pragma once

#include <string_view>

#include "core/program.h"

namespace qm {

inline constexpr int kCursorMarkColour = 5;
inline constexpr char kCursorMark = '\x10';  // the right-pointing triangle

// The mark at (row, col) in its colour.
void WriteCursorMark(Program& p, int row, int col);
// A blank in the mark's colour over the mark at (row, col).
void EraseCursorMark(Program& p, int row, int col);
// The mark erased on row and written on newRow in the same column; row becomes newRow.
void MoveCursorMark(Program& p, int& row, int newRow, int col);
// Up and Down (keys as PollKey gives them) move the mark in column col one row within rows first
// to last. True when the key was Up or Down, whether the mark moved or stood at the end.
bool MoveCursorMarkByKey(Program& p, std::string_view key, int& row, int first, int last, int col);

}  // namespace qm
