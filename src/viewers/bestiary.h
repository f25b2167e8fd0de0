// The bestiary: the 29 enemies and their cards.
#pragma once

#include "core/program.h"

namespace qm {

void Bestiary(Program& p);
// An 8-pixel bevelled frame: eight outlines from the corners (x1, y1)-(x2, y2) inwards, in the
// colours 0, 8, 7, 15, 15, 7, 8, 0 from the outside in.
void DrawBevelFrame(Program& p, int x1, int y1, int x2, int y2);

}  // namespace qm
