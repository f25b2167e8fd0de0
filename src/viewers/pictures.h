// The picture library ".\DATA\BMP-LIB3.DAT" (six drawing-macro lines a picture) and the portrait
// library ".\DATA\KELD-RET.DAT" (one line an entry).
#pragma once

#include "core/program.h"

namespace qm {

void DrawPicture(Program& p, int n);
void DrawPortrait(Program& p, int n);

}  // namespace qm
