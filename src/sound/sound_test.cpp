#include "sound/sound_test.h"

namespace qm {

void SoundTest(Program&) {}

}  // namespace qm
