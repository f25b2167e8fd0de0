// The extras list inside the main menu.
#pragma once

#include "core/program.h"

namespace qm {

// Returns the choice code of the chosen extra (7-11), or 0 when the player went back.
int ExtrasMenu(Program& p);

}  // namespace qm
