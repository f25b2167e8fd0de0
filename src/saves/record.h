// The writer of save records: the inverse of LoadSavedGame, for tests and tools. (The game module
// writes the records the player's saves hold.)
#pragma once

#include <string>

#include "core/program.h"

namespace qm {

// The 73-character record of a game state, check sum included. Throws std::invalid_argument for
// a value outside its field's range.
std::string ComposeSaveRecord(const GameState& state);

}  // namespace qm
