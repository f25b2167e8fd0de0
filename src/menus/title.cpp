#include "menus/title.h"

namespace qm {

void TitleSequence(Program&) {}

}  // namespace qm
