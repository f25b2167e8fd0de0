// The sound test: any cue chosen by number and played.
#pragma once

#include "game/program.h"

namespace qm {

void SoundTest(Program& p);

}  // namespace qm
