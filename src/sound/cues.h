// The 37 numbered sound cues.
#pragma once

#include "core/program.h"

namespace qm {

inline constexpr int kCueCount = 37;

// The cues the program plays itself.
inline constexpr int kCueChosen = 2;   // an item of a menu opened, a file copied
inline constexpr int kCueLogo = 12;    // the jingle under the maker's logo
inline constexpr int kCueTyping = 14;  // one character of a passage typed out
inline constexpr int kCueErased = 16;  // a save file erased
inline constexpr int kCueLocked = 23;  // a locked extra

// Plays cue n and restores the music state the menu's melody relies on.
void PlayCue(Program& p, int n);

}  // namespace qm
