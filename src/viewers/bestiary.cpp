#include "viewers/bestiary.h"

namespace qm {

void Bestiary(Program&) {}

}  // namespace qm
