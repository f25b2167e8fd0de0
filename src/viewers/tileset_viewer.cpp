/*
 * Lists the tilesets, draws the tiles of the chosen one, and cuts plain place names out of the
 * same table. TilesetViewer turns the selected list row into a tileset number and passes it to
 * ShowTileset, which clears the whole screen, so the list is drawn anew afterwards. No display
 * mode is set here: the code draws in the mode it is entered in, and its tile rows need a width of
 * 640 pixels.
 */
#include "viewers/tileset_viewer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cursor_mark.h"
#include "core/helpers.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace qm {
namespace {

// Both texts must keep the form "05 - Marble Dungeon.", because TilesetPlaceName cuts at the first
// " - " and drops the closing full stop.
struct Tileset {
  std::string_view english;  // UTF-8
  std::string_view spanish;
};

// Tileset k stands on list row k + 3; its file is described in core/tileset_file.h.
constexpr std::array<Tileset, kTilesetCount> kTilesets{{
    {"01 - Roud Town and Castle.", "01 - Pueblo Roud y Castillo."},
    {"02 - Norvanian Fields and Dragon Mountain.", "02 - Campos Norvanos y Monte Dragón."},
    {"03 - Great Plain and Ice Shrine.", "03 - Gran Planicie y Templo de Hielo."},
    {"04 - Crystal Cavern and Spring.", "04 - Caverna Cristal y Manantial."},
    {"05 - Marble Dungeon.", "05 - Calabozo de Mármol."},
    {"06 - Araucaria Forest.", "06 - Bosque Araucaria."},
    {"07 - Dragon Shrine.", "07 - Templo del Dragón."},
    {"08 - Morgian Village and Dark Forest.", "08 - Villa Morgiana y Bosque Oscuro."},
    {"09 - Nune Settlement and Rock-Wall Mount.", "09 - Villa Nune y Monte Muro de Roca."},
    {"10 - Trial Cavern.", "10 - Cueva del Desafío."},
    {"11 - Electro-Chamber.", "11 - Electro-Cámara."},
    {"12 - Tile Shrines and Catacombs.", "12 - Templos de las Losas y Catacumbas."},
    {"13 - Shadow Dungeon.", "13 - Calabozo de la Sombra."},
    {"14 - Klawkill Dungeon.", "14 - Calabozo Klawkill."},
    {"15 - Temple of Flames.", "15 - Templo del Fuego."},
}};

constexpr int kFirstRow = 4;
// The row right after the last tileset, 4 + 15. It has to move if the table grows.
constexpr int kReturnRow = 19;
constexpr int kTileFile = 1;
constexpr int kMarkColumn = 4;

void DrawList(Program& p, int selectedRow) {
  ClearScreen(p);
  SetColor(p, 14);
  Locate(p, 2, 4);
  PrintLine(p, Say(p, "CHOOSE A TILESET:", "ELIJA UN SET DE BALDOSAS:"));
  SetColor(p, 15);
  for (std::size_t k = 0; k < kTilesets.size(); ++k) {
    Locate(p, kFirstRow + static_cast<int>(k), 5);
    PrintLine(p, Say(p, kTilesets[k].english, kTilesets[k].spanish));
  }
  Locate(p, kReturnRow, 5);
  PrintLine(p, Say(p, "RETURN", "REGRESAR"));
  WriteCursorMark(p, selectedRow, kMarkColumn);
}

// Every tile of tileset k, 16 to a screen row, each with its index to the right of its top edge.
void ShowTileset(Program& p, int k) {
  ClearScreen(p);
  SetColor(p, 7);
  const std::string fileName = TilesetFileName(k);
  OpenForInput(p, ".\\" + fileName, kTileFile);
  long lineNumber = 0;
  // One step left of the screen, because the loop advances x before it draws; tile 0 then lands at
  // 0.
  int x = -40;
  int y = 0;
  const int lastIndex = TilesetTileCount(k) - 1;
  // Records are read in file order without seeking, so tile t is simply the next record.
  for (int t = 0; t <= lastIndex; ++t) {
    // The record's name is not shown.
    const TileRecord tile =
        ReadTileRecord(fileName, lineNumber, [&p] { return ReadLine(p, kTileFile); });
    x += 40;
    // Tile 15 stands at x = 600; tile 16 would be at 640 and wraps to x = 0, 32 pixels lower.
    if (x > 620) {
      x = 0;
      y += 32;
    }
    PutBlock(p, x, y, tile.block);
    // Text cells are 8 by 16 pixels here. Tile 17 at (40, 32) gets its index at row 3, column 8,
    // which is 16 pixels right of the tile's left edge and leaves three columns for digits before
    // the next tile.
    Locate(p, y / 16 + 1, x / 8 + 3);
    PrintText(p, IntToStr(t));
    // Drops keys pressed during the drawing, so that the wait below needs a press made after the
    // last tile.
    FlushKeys(p);
  }
  Close(p, kTileFile);
  SetColor(p, 15);
  Locate(p, 15, 1);
  PrintLine(p, Say(p, "Press any key to return.", "Presione cualquier tecla para regresar."));
  while (PollKey(p).empty()) {
  }
}

}  // namespace

std::string TilesetPlaceName(const Program& p, int k) {
  // Must come before the lookup, since operator[] does not check its index.
  if (k < 1 || k > kTilesetCount) return "";
  const Tileset& t = kTilesets[static_cast<std::size_t>(k - 1)];
  std::string name = Say(p, t.english, t.spanish);
  name = name.substr(name.find(" - ") + 3);
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

void TilesetViewer(Program& p) {
  int selectedRow = kFirstRow;
  DrawList(p, selectedRow);
  for (;;) {
    const std::string key = UpperCase(PollKey(p));
    if (MoveCursorMarkByKey(p, key, selectedRow, kFirstRow, kReturnRow, kMarkColumn)) continue;
    if (key == kKeyEscape) {
      break;
    } else if (key == kKeyEnter) {
      if (selectedRow == kReturnRow) break;
      // Row 4 gives tileset 1 and row 18 gives 15. The return row has already left the loop, so it
      // never becomes a tileset number.
      ShowTileset(p, selectedRow - 3);
      DrawList(p, selectedRow);
    }
  }
  ClearScreen(p);
}

}  // namespace qm
