// The map of one map code: ".\DATA\" + the code + ".MAP", one screen of 40 x 28 tiles drawn with
// the tileset of its place, the people, signs and spots where passages are read, the save point,
// the start and the exits. Its source is data/maps/<code>.txt.
//
// The file, one statement a line (words separated by blanks; a line starting with "#" is a note,
// which may describe the spot below it):
//   tileset K                     the place's tileset, 1-15 (its name in the tileset list is the
//                                 place's name)
//   legend C TILE [ROLE [MAP]]    the map character C stands for TILE: a tile index, a tile's
//                                 name, or the beginning of one ("wall" for the first tile whose
//                                 name starts "wall-"). ROLE: walk, block, or exit (to map MAP);
//                                 without one, the tile's kind (its name up to the first "-")
//                                 says whether it can be walked on
//   row TEXT                      one of the 28 rows of 40 map characters, top to bottom
//   start C R                     where the hero appears in a new game (column 0-39, row 0-27)
//   save C R                      the save point, where a loaded game begins
//   home C R                      where the walk home begins, on the map that has one
//   person C R PASSAGE FIGURE WHO...
//                                 a person standing there who says PASSAGE, drawn with the
//                                 figure FIGURE of SPRITES.DAT
//   sign C R PASSAGE WHO...       a sign to read
//   event C R PASSAGE WHO...      a spot where PASSAGE happens when the hero steps on it
// WHO repeats the story index's WHO of the passage letter for letter. Every person, sign and
// event passage of the map's index stands at exactly one spot; "then" passages stand at none.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/program.h"
#include "module/sprites.h"
#include "module/story.h"

namespace qm {

inline constexpr int kMapColumns = 40;
inline constexpr int kMapRows = 28;
inline constexpr int kMapTileSize = 16;

// A person, sign or event.
struct MapSpot {
  SpotKind kind = SpotKind::None;
  int column = 0, row = 0;
  int passage = 0;
  std::string figureName;  // a person's
  int figure = 0;          // its index in the figures
  std::string who;
  long line = 0;  // in the map file
};

struct MapCell {
  int tile = 0;
  bool ground = true;  // whether the tile itself can be walked on
  SpotKind spot = SpotKind::None;
  char exitTo = 0;  // the map code an exit leads to
  // The person, sign or event there (indices in MapScreen::spots): one, or the passages of one
  // person who stands there for each of them.
  std::vector<int> spotIndices;
};

struct MapScreen {
  char code = 'M';
  int tileset = 1;
  std::array<std::array<MapCell, kMapColumns>, kMapRows> cells;  // [row][column]
  int startColumn = 0, startRow = 0;
  int saveColumn = -1, saveRow = -1;
  int homeColumn = -1, homeRow = -1;
  std::vector<MapSpot> spots;                    // in the order of the file
  std::vector<std::vector<std::int16_t>> tiles;  // the tileset's pixel blocks by index
  std::vector<std::string> tileNames;            // and the names its records carry

  const MapCell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
};

// A fault of a map's spots against the story index and the figures.
struct MapFault {
  long line;  // of the map file; 0 for the map as a whole
  std::string what;
};

// The map's file name within DATA ("M.MAP").
std::string MapFileName(char mapCode);

// Reads the map and its tileset without judging its spots. A fault in either is a platform
// error naming the file and line.
MapScreen ReadMapFile(Program& p, char mapCode, const Sprites& sprites);

// Every fault of the map's spots: a passage of the map's index at no spot, a spot whose passage
// is not one of the map's placed passages or of another kind, a passage at two spots, a WHO that
// is not the index's, an unknown figure, and a speaker with a portrait at two spots at once.
std::vector<MapFault> CheckSpots(const MapScreen& map, const Story& story, const Sprites& sprites);

// Reads the map and refuses it at its first fault (a platform error naming the file and line).
MapScreen ReadMap(Program& p, char mapCode, const Story& story, const Sprites& sprites);

// The person spots standing on the map in a state of the story: each passage's speaker stands at
// the spot of their latest passage that is open or read (indices into map.spots).
std::vector<int> PeoplePresent(const MapScreen& map, const Story& story, const GameState& g);

// The person standing on a cell, with these people present (an index in map.spots), or -1.
int PersonAt(const MapScreen& map, const std::vector<int>& present, int column, int row);

// Whether the hero may stand on a cell, with these people present: ground without a sign or a
// person standing on it (an exit is ground too).
bool Walkable(const MapScreen& map, const std::vector<int>& present, int column, int row);

// Where the hero stands on coming into the map from map `from`, walking (dc, dr) from
// (column, row) of the map left: beside the exit that leads back there nearest that place, one
// step further on; the map's start when no exit leads back.
std::pair<int, int> EntryFrom(const MapScreen& map, char from, int column, int row, int dc, int dr);

}  // namespace qm
