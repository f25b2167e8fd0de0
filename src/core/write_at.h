// Writing text at a cell of the active screen's text grid, as every menu and viewer does.
#pragma once

#include <string_view>

#include "core/program.h"

namespace qm {

// Writes code page 437 text at (row, col) in the colour given; the cursor stays after it.
void WriteAt(Program& p, int row, int col, int colour, std::string_view cp437);
// The same, and the cursor goes on to the start of the next row, as PrintLine leaves it.
void WriteLineAt(Program& p, int row, int col, int colour, std::string_view cp437);

}  // namespace qm
