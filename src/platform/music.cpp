// Placeholder: the music-macro player is being written.
#include "platform/music.h"

#include "platform/machine.h"

namespace qm {

void PlayMacro(Machine&, std::string_view) {}
void Tone(Machine&, double, double) {}
double MacroLengthSamples(MusicState&, std::string_view) {
  return 0;
}

}  // namespace qm
