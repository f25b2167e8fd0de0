// The game state of a new game, and the story's introduction.
#pragma once

#include <string>

#include "core/program.h"

namespace qm {

void NewGameInit(Program& p);
std::string ShuffledDigits(Program& p, int kind);

}  // namespace qm
