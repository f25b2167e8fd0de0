// The hand-off: the whole game state written to "KELD.SWP", then the game module started.
#pragma once

#include "game/program.h"

namespace qm {

[[noreturn]] void HandOffToGame(Program& p);

}  // namespace qm
