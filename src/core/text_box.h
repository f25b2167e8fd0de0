// What the script display and the enemy card share in typing out a passage in a box of text
// rows: blanking the rows, the blinking page break and the printing that stops at the box's
// edge.
#pragma once

#include "core/program.h"

namespace qm {

// Rows firstRow to lastRow blanked with width blanks each from column col.
void BlankTextRows(Program& p, int firstRow, int lastRow, int col, int width);
// The blinking triangle at (lastRow, lastColumn), the box's bottom right, until a key is pressed
// (the key is consumed).
void WaitAtPageBreak(Program& p, int lastRow, int lastColumn);
// A character of the passage at (row, column). Text that runs past the box's last column or row
// is cut at the box's edge: it is never written elsewhere on the screen.
void PrintInBox(Program& p, int row, int column, char c, int lastRow, int lastColumn);
// The end of a passage: keys typed ahead are discarded, then one key is waited for, and it and
// any that follow are discarded too.
void WaitAtPassageEnd(Program& p);

}  // namespace qm
