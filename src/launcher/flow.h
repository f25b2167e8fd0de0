// The top-level flow: title, main menu, the dispatch of its choice codes, the closing screen.
#pragma once

#include "core/program.h"

namespace qm {

// Runs from the title sequence to one of the program's ends; never returns.
[[noreturn]] void TopLevelFlow(Program& p);
// Opening save slot menuChoice: a new game or a loaded one, then the hand-off.
[[noreturn]] void SaveSlotPath(Program& p);
// The closing screen; ends the program after a key.
[[noreturn]] void ExitScreen(Program& p);

}  // namespace qm
