// The tileset viewer: the fifteen tilesets and their tiles.
#pragma once

#include "game/program.h"

namespace qm {

void TilesetViewer(Program& p);

}  // namespace qm
