// The music-macro language: a string of commands turned into the notes and rests it queues.
#pragma once

#include <string_view>
#include <vector>

#include "platform/music.h"

namespace qm {

// One note, rest or tone as the queue takes it: it lasts lengthSamples and sounds for its first
// soundSamples (a rest sounds for none of it).
struct MacroNote {
  double lengthSamples = 0;
  double soundSamples = 0;
  double frequencyHz = 0;
};

// The notes and rests of a macro string, played from the given state; the state is advanced as
// playing advances it. Throws PlatformError naming the position and the command at fault; the
// state is then left as it was.
std::vector<MacroNote> ParseMusicMacro(MusicState& state, std::string_view macro);

// The frequency of note number n (0 = C of octave 0, up to 83 = B of octave 6).
double NoteFrequencyHz(int noteIndex);

}  // namespace qm
