// The script viewer: any passage typed out, with its two options.
#pragma once

#include "core/program.h"

namespace qm {

void ScriptViewer(Program& p);

}  // namespace qm
