#include "viewers/graphic_viewer.h"

namespace qm {

void GraphicViewer(Program&) {}

}  // namespace qm
