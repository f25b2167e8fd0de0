// Start-up: seeding, the banner, the language prompt and the unlock scan.
#pragma once

#include "core/program.h"

namespace qm {

void StartUp(Program& p);

}  // namespace qm
