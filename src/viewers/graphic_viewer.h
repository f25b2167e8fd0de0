// The graphic viewer: any entry of the portrait library on a light-grey screen.
#pragma once

#include "core/program.h"

namespace qm {

void GraphicViewer(Program& p);

}  // namespace qm
