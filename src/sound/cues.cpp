#include "sound/cues.h"

namespace qm {

void PlayCue(Program&, int) {}

}  // namespace qm
