// The sound test: any cue chosen by number and played.
#pragma once

#include "core/program.h"

namespace qm {

void SoundTest(Program& p);

}  // namespace qm
