#include "menus/extras.h"

namespace qm {

int ExtrasMenu(Program&) { return 0; }

}  // namespace qm
