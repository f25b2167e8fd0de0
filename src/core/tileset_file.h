// The tileset files, described once: tileset k (1-15) lives in ".\DATA\" + the letter 64 + k +
// ".TIL" and holds TilesetTileCount(k) tiles, each a record of kTileRecordLines lines: its name
// (which the tileset viewer does not show; the map module finds tiles by it), then the
// kTileBlockWords words of its pixel block, one a line. The tileset viewer, the map module and
// the tools all read records through ReadTileRecord.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr int kTilesetCount = 15;
inline constexpr int kTileBlockWords = 66;
inline constexpr int kTileRecordLines = 1 + kTileBlockWords;

// The number of tiles of tileset k, 0 for a k that is none.
int TilesetTileCount(int k);

// Tileset k's file within the game folder, as messages name it ("DATA\A.TIL").
std::string TilesetFileName(int k);

// One value line of a tileset file: a decimal integer, optionally signed, that fits a 16-bit
// word; nothing else.
std::optional<std::int16_t> ParseTileWord(std::string_view line);

struct TileRecord {
  std::string name;
  std::vector<std::int16_t> block;  // kTileBlockWords words, for PutBlock
};

// Reads one record, its lines given in turn by nextLine. `lineNumber` is the file's line read
// last, and is kept up to date. A value line that is not a word is a PlatformError naming the
// file and the line and quoting it: "Bad tile value in DATA\A.TIL, line 70: "1x"".
TileRecord ReadTileRecord(const std::string& fileName, long& lineNumber,
                          const std::function<std::string()>& nextLine);

}  // namespace qm
