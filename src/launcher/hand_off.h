// The hand-off: the whole game state written to "KELD.SWP", then the game module started.
#pragma once

#include <string>
#include <vector>

#include "game/program.h"

namespace qm {

[[noreturn]] void HandOffToGame(Program& p);
// The 341 lines of the hand-off file for the current state.
std::vector<std::string> HandOffLines(const Program& p);

}  // namespace qm
