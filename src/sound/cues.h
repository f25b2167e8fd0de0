// The 37 numbered sound cues.
#pragma once

#include "game/program.h"

namespace qm {

inline constexpr int kCueCount = 37;

// Plays cue n and restores the music state the menu's melody relies on.
void PlayCue(Program& p, int n);

}  // namespace qm
