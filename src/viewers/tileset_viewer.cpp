#include "viewers/tileset_viewer.h"

namespace qm {

void TilesetViewer(Program&) {}

}  // namespace qm
