// The tileset viewer: the fifteen tilesets and their tiles.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/program.h"

namespace qm {

// The fifteen tilesets: tileset k (1-15) lives in ".\DATA\" + the letter 64 + k + ".TIL" and
// holds TilesetTileCount(k) tiles, each a record of kTileRecordLines lines: one line that is not
// used, then the kTileBlockWords words of its pixel block.
inline constexpr int kTilesetCount = 15;
inline constexpr int kTileBlockWords = 66;
inline constexpr int kTileRecordLines = 1 + kTileBlockWords;
int TilesetTileCount(int k);

// One value line of a tileset file: a decimal integer, optionally signed, that fits a 16-bit
// word; nothing else.
std::optional<std::int16_t> ParseTileWord(std::string_view line);

// The place that tileset k (1-15) is drawn for, as the tileset list names it in the current
// language, without its number and closing full stop ("Roud Town and Castle").
std::string TilesetPlaceName(const Program& p, int k);

void TilesetViewer(Program& p);

}  // namespace qm
