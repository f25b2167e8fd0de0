/*
 * Sets colour and position before printing, so callers need not rely on what was written last.
 */
#include "core/write_at.h"

#include "platform/display.h"

namespace qm {

void WriteAt(Program& p, int row, int col, int colour, std::string_view cp437) {
  SetColor(p, colour);
  Locate(p, row, col);
  PrintText(p, cp437);
}

void WriteLineAt(Program& p, int row, int col, int colour, std::string_view cp437) {
  WriteAt(p, row, col, colour, cp437);
  PrintLine(p);
}

}  // namespace qm
