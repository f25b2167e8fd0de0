// The script viewer: any passage typed out, with its two options.
#pragma once

#include "game/program.h"

namespace qm {

void ScriptViewer(Program& p);

}  // namespace qm
