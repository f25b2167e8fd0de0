#include "saves/load.h"

namespace qm {

void LoadSavedGame(Program&) {}

}  // namespace qm
