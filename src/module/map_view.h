// The map as the player sees it while walking: each tile drawn at twice its size (32 x 32
// pixels) in a view of 20 x 14 tiles that follows the hero, above the two status rows; the
// whole place at its own size (16 pixels a tile) as a map to read (Tab); water, lava, torches
// and the save point that move; the talk box with the speaker's portrait at twice its size.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/program.h"
#include "module/map_file.h"
#include "module/sprites.h"

namespace qm {

inline constexpr int kViewScale = 2;
inline constexpr int kViewTileSize = kMapTileSize * kViewScale;
inline constexpr int kViewColumns = 20;
inline constexpr int kViewRows = 14;
static_assert(kViewColumns * kViewTileSize == 640, "the view fills the screen's width");
static_assert(kViewRows * kViewTileSize == 448, "the view leaves the two status rows");
static_assert(kViewColumns <= kMapColumns && kViewRows <= kMapRows);

// The moving tiles: how a tile moves, from its name.
enum class Motion { None, Water, Lava, Torch, Glow };
Motion MotionOfTile(const std::string& tileName);
// The frames of the motion: each frame is drawn for kFrameSeconds.
inline constexpr int kMotionFrames = 4;
inline constexpr double kFrameSeconds = 0.75;
// The 16 x 16 colours of a tile in frame `frame` of its motion (frame 0 is the tile as drawn).
using TilePixels = std::array<std::uint8_t, kMapTileSize * kMapTileSize>;
TilePixels MovedTile(const TilePixels& tile, Motion motion, int frame);
// The colours of a tileset's pixel block (16 x 16, as PUT takes it).
TilePixels TileColours(const std::vector<std::int16_t>& block);

// The first column and row of the view that keeps the hero in its middle, within the map.
int ViewFirstColumn(int heroColumn);
int ViewFirstRow(int heroRow);

class MapView {
 public:
  // figureAt gives the figure standing at a cell besides the hero, or -1.
  using FigureAt = std::function<int(int column, int row)>;
  MapView(Program& p, const MapScreen& map, const Sprites& sprites, FigureAt figureAt);

  // The whole view around the hero (the screen is in the high-resolution mode).
  void draw(int heroColumn, int heroRow);
  // After a step: the view follows, or only the two cells are drawn again.
  void heroMoved(int oldColumn, int oldRow, int column, int row);
  // One cell again (a figure came or went), when it is in view.
  void drawCell(int column, int row);
  // The whole place at 16 pixels a tile, the hero and the view marked, a caption on the status
  // rows; returns after a key, with the view to be drawn again by the caller.
  void showWholeMap(const std::string& placeName);
  // Moves the moving tiles when their next frame is due: call it at every poll of the walk.
  // It waits on the sound queue, as the era's programs timed themselves by the sound they
  // queued, so standing still costs almost nothing.
  void tick();
  int frame() const { return frame_; }

 private:
  void putCell(int column, int row, int frameOfMotion);
  void putDoubled(const TilePixels& pixels, int x, int y, bool seeThrough);

  Program& p_;
  const MapScreen& map_;
  const Sprites& sprites_;
  FigureAt figureAt_;
  std::vector<TilePixels> tiles_;
  std::vector<Motion> motions_;
  int heroColumn_ = 0, heroRow_ = 0;
  int firstColumn_ = 0, firstRow_ = 0;
  int frame_ = 0;
  bool anyMotion_ = false;
  bool timing_ = false;  // a rest is queued
  int restsSounded_ = 0;
};

// One poll of the keyboard while walking, the view's tiles moving meanwhile.
std::string PollKeyWalking(Program& p, MapView& view);

// A passage in the map module's talk box: the script display's box across the top rows, the
// speaker's portrait at twice its size.
void ShowTalk(Program& p, int passage);

}  // namespace qm
