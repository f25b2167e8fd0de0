#include "viewers/script_viewer.h"

namespace qm {

void ScriptViewer(Program&) {}

}  // namespace qm
