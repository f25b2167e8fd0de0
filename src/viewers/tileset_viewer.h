// The tileset viewer: the fifteen tilesets and their tiles.
#pragma once

#include <string>

#include "core/program.h"
#include "core/tileset_file.h"

namespace qm {

// The place that tileset k (1-15) is drawn for, as the tileset list names it in the current
// language, without its number and closing full stop ("Roud Town and Castle").
std::string TilesetPlaceName(const Program& p, int k);

void TilesetViewer(Program& p);

}  // namespace qm
