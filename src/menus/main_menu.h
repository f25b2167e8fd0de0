// The main menu with its melody.
#pragma once

#include "core/program.h"

namespace qm {

// Returns a choice code: 1-5 a save file, 6 exit, 7-11 an extra.
int MainMenu(Program& p, int mode);
void MenuMelodyStep(Program& p);
void DrawSlotSummaries(Program& p);

}  // namespace qm
