// The title sequence: the maker's logo drawn stroke by stroke, then the presentation screen.
#pragma once

#include "core/program.h"

namespace qm {

void TitleSequence(Program& p);

}  // namespace qm
