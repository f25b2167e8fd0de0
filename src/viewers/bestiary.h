// The bestiary: the 29 enemies and their cards.
#pragma once

#include "launcher/program.h"

namespace qm {

void Bestiary(Program& p);

}  // namespace qm
