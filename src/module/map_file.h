// The map of one map code: ".\DATA\" + the code + ".MAP", one screen of 40 x 28 tiles drawn with
// the tileset of its place, the people, signs and spots where passages are read, the save point,
// the start and the exits. Its source is data/maps/<code>.txt.
//
// The file, one statement a line (words separated by blanks):
//   tileset K                     the place's tileset, 1-15 (its name in the tileset list is the
//                                 place's name)
//   legend C TILE [ROLE [MAP]]    the map character C stands for TILE: a tile index, a tile's
//                                 name, or the beginning of one ("wall" for the first tile whose
//                                 name starts "wall-"). ROLE: walk, block, or exit (to map MAP);
//                                 without one, the tile's kind (its name up to the first "-")
//                                 says whether it can be walked on
//   row TEXT                      one of the 28 rows of 40 map characters, top to bottom
//   start C R                     where the hero appears (column 0-39, row 0-27)
//   save C R                      the save point
//   person C R, sign C R, event C R
//                                 a person standing there, a sign to read, a spot where
//                                 something happens when the hero steps on it. Each takes the
//                                 next passage of its kind that the story index gives the map,
//                                 in the order the statements stand in the file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/program.h"

namespace qm {

inline constexpr int kMapColumns = 40;
inline constexpr int kMapRows = 28;
inline constexpr int kMapTileSize = 16;

enum class SpotKind { None, Person, Sign, Event, Save, Exit };

struct MapCell {
  int tile = 0;
  bool ground = true;    // whether the tile itself can be walked on
  bool walkable = true;  // and the cell, with what stands on it
  SpotKind spot = SpotKind::None;
  char exitTo = 0;        // the map code an exit leads to
  int passage = 0;        // the passage of a person, sign or event (0 when the index gives none)
  std::vector<int> then;  // the passages read straight after it there
  std::string who;        // the speaker or the thing, from the story index
};

struct MapSpot {
  SpotKind kind;
  int column, row;
};

struct MapScreen {
  char code = 'M';
  int tileset = 1;
  std::array<std::array<MapCell, kMapColumns>, kMapRows> cells;  // [row][column]
  int startColumn = 0, startRow = 0;
  std::vector<MapSpot> spots;  // people, signs and events in the order of the file
  std::vector<std::vector<std::int16_t>> tiles;  // the tileset's pixel blocks by index
  std::vector<std::string> tileNames;            // and the names its records carry
};

// The passages the story index (".\DATA\STORY.IDX", compiled from data/story-index.txt) gives a
// map, in the order the player meets them: a line "MAP PASSAGE KIND WHO" a passage, KIND person,
// sign or event; a passage of KIND "then" is read straight after the one before it, at its spot.
struct IndexedPassage {
  int passage;
  SpotKind kind;
  std::string who;
  std::vector<int> then;
};
std::vector<IndexedPassage> ReadStoryIndex(Program& p, char mapCode);

// Reads the map and its tileset. A fault in either is a file error naming the file and line.
MapScreen ReadMap(Program& p, char mapCode);

}  // namespace qm
