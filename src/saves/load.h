// Loading a saved game: the record of slot menuChoice decoded, range-tested and check-summed.
#pragma once

#include "core/program.h"

namespace qm {

void LoadSavedGame(Program& p);

}  // namespace qm
