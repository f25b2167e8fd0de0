/*
 * Draws the hero's surroundings at double size and keeps some of the tiles moving. The constructor
 * decodes the tileset once into plain colour arrays; draw then fixes the hero's cell and the
 * view's corner, which the other drawing calls read, so it has to come first. Everything in the
 * walking view passes through putCell, which lays tile, figure and hero over each other. tick,
 * called at each keyboard poll, counts short silent notes in the sound queue to decide when the
 * next motion frame is due. The whole-place map overwrites the screen and needs a fresh draw
 * afterwards.
 */
#include "module/map_view.h"

#include <algorithm>

#include "core/helpers.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "viewers/script_display.h"

namespace qm {
namespace {

// Lies outside the 16 colours, so no drawn pixel can be mistaken for it.
constexpr std::uint8_t kSeeThrough = 255;
constexpr int kStatusRow = 29;
constexpr int kHelpRow = 30;
// A rest is followed by the next while this much of it is still to sound, so the sound queue
// never runs dry and the host sleeps through the rest. Six rests of an eighth of a second make
// a frame.
constexpr double kFrameLeadSamples = kSampleRateHz / 20.0;
constexpr int kRestsPerFrame = 6;
// The comparison of doubles is exact because 0.125 and 0.75 are both sums of powers of two.
// Changing the frame time means changing the rest count, or the rest's length in tick, with it.
static_assert(kRestsPerFrame * 0.125 == kFrameSeconds);

// The colours that move in water and in lava: the rest of the tile (a shore, a bank) stays.
bool WaterColour(std::uint8_t c) {
  return c == 0 || c == 1 || c == 3 || c == 9 || c == 11 || c == 15;
}
bool LavaColour(std::uint8_t c) {
  return c == 4 || c == 12 || c == 14;
}

// The moving colours of a tile shifted along its rows by `shift` pixels (the tile repeats every
// 16 pixels, so the shift wraps): a pixel takes the colour of the pixel `shift` before it when
// both are of the moving colours.
TilePixels Shifted(const TilePixels& tile, int shift, bool (*moving)(std::uint8_t)) {
  // Starts as a copy, so pixels that fail the test keep their colour; reading from tile and
  // writing to out keeps a moved pixel from being moved again.
  TilePixels out = tile;
  for (int y = 0; y < kMapTileSize; ++y)
    for (int x = 0; x < kMapTileSize; ++x) {
      const std::uint8_t here = tile[static_cast<std::size_t>(y * kMapTileSize + x)];
      // The remainder of a negative number is negative in C++, hence the added tile size and
      // second remainder. With shift 4, x = 2 gives -2, then 14; with shift -4, x = 13 gives 17,
      // then 1.
      const int from = ((x - shift) % kMapTileSize + kMapTileSize) % kMapTileSize;
      const std::uint8_t there = tile[static_cast<std::size_t>(y * kMapTileSize + from)];
      if (moving(here) && moving(there))
        out[static_cast<std::size_t>(y * kMapTileSize + x)] = there;
    }
  return out;
}

// Colours replaced by others, in the part of the tile given.
TilePixels Recoloured(const TilePixels& tile, const std::array<std::uint8_t, 16>& to, int x1,
                      int y1, int x2, int y2) {
  TilePixels out = tile;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      std::uint8_t& c = out[static_cast<std::size_t>(y * kMapTileSize + x)];
      // Each pixel is looked up once, so a table can swap two colours without undoing itself. The
      // mask keeps the index inside the table, but would also turn a see-through pixel into an
      // ordinary colour, so this is for opaque tiles.
      c = to[c & 15];
    }
  return out;
}

std::array<std::uint8_t, 16> Identity() {
  std::array<std::uint8_t, 16> to{};
  for (std::size_t i = 0; i < to.size(); ++i) to[i] = static_cast<std::uint8_t>(i);
  return to;
}

TilePixels SpriteColours(const Sprite& s) {
  TilePixels out{};
  for (int r = 0; r < kMapTileSize; ++r)
    for (int c = 0; c < kMapTileSize; ++c) {
      // Each character is one hexadecimal digit of colour, in either case: 'B' with bit 0x20 set
      // is 'b', which gives 11. The dot has to be tested first, since it sorts below '9' and would
      // pass for a digit.
      const char ch = s.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      out[static_cast<std::size_t>(r * kMapTileSize + c)] =
          ch == '.' ? kSeeThrough
                    : static_cast<std::uint8_t>(ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10);
    }
  return out;
}

}  // namespace

Motion MotionOfTile(const std::string& name) {
  // rfind from position 0 is a test for a prefix, so "water" further inside a name does not count,
  // whereas the fire words below match anywhere. A name with "-cold" in it is a fire that is out
  // and stays still.
  if (name.rfind("water", 0) == 0) return Motion::Water;
  if (name.rfind("lava", 0) == 0) return Motion::Lava;
  for (const char* fire : {"torch", "brazier", "candles", "campfire", "firepit"})
    if (name.find(fire) != std::string::npos && name.find("-cold") == std::string::npos)
      return Motion::Torch;
  if (name == "save-point") return Motion::Glow;
  return Motion::None;
}

TilePixels MovedTile(const TilePixels& tile, Motion motion, int frame) {
  frame %= kMotionFrames;
  if (frame == 0) return tile;
  switch (motion) {
    case Motion::Water:  // ripples running east
      // Each frame moves the pattern by a quarter of the tile: 4, 8, then 12 pixels. Frame 0
      // follows at what would be 16, so the cycle closes without a jump.
      return Shifted(tile, frame * kMapTileSize / kMotionFrames, WaterColour);
    case Motion::Lava:  // the crust drifting west
      return Shifted(tile, -frame * kMapTileSize / kMotionFrames, LavaColour);
    case Motion::Torch: {  // the flame, above the tile's foot, flickers
      std::array<std::uint8_t, 16> to = Identity();
      if (frame == 1) to[14] = 12, to[12] = 14;
      if (frame == 2) to[12] = 4, to[4] = 12;
      if (frame == 3) to[14] = 12, to[12] = 14, to[4] = 12;
      return Recoloured(tile, to, 2, 0, 13, 10);
    }
    case Motion::Glow: {  // the rings of the save point pulse
      std::array<std::uint8_t, 16> to = Identity();
      // Frame 3 turns the colours once, like frame 1, so the pulse goes out and back: a pixel of
      // colour 1 shows 1, 9, 11, 9 over the four frames.
      const int turns = frame == 2 ? 2 : 1;
      for (int t = 0; t < turns; ++t) {
        std::array<std::uint8_t, 16> next = to;
        // The chained choice tests the old value of c, so each turn moves a colour exactly one
        // step round 1, 9, 11.
        for (std::uint8_t& c : next) c = c == 1 ? 9 : c == 9 ? 11 : c == 11 ? 1 : c;
        to = next;
      }
      return Recoloured(tile, to, 0, 0, kMapTileSize - 1, kMapTileSize - 1);
    }
    case Motion::None:
      break;
  }
  return tile;
}

TilePixels TileColours(const std::vector<std::int16_t>& block) {
  TilePixels out{};
  constexpr std::size_t kPlaneBytes = 2;
  auto byteAt = [&block](std::size_t i) {
    // The first two words are skipped as the block's header; pixel bytes follow, two to a word
    // with the low byte first. A block that is too short reads as zero bytes, so its missing
    // pixels come out as colour 0.
    const std::size_t word = 2 + i / 2;
    if (word >= block.size()) return std::uint8_t{0};
    // Made unsigned first, so that the high byte of a negative word is not filled with sign bits
    // when shifted down.
    const auto w = static_cast<std::uint16_t>(block[word]);
    return static_cast<std::uint8_t>(i % 2 == 0 ? w & 0xFF : w >> 8);
  };
  for (int r = 0; r < kMapTileSize; ++r)
    for (int c = 0; c < kMapTileSize; ++c) {
      // A row holds four planes of two bytes each, 8 bytes in all, with the plane for bit 8 of the
      // colour first. Pixel 9 of row 1 has its first bit in byte 8 + 0 + 1 = 9, which is the high
      // byte of word 6, under mask 0x40.
      const std::size_t rowStart = static_cast<std::size_t>(r) * 4 * kPlaneBytes;
      std::uint8_t colour = 0;
      for (std::size_t plane = 0; plane < 4; ++plane)
        if (byteAt(rowStart + plane * kPlaneBytes + static_cast<std::size_t>(c / 8)) &
            (0x80 >> (c % 8)))
          colour = static_cast<std::uint8_t>(colour | (8 >> plane));
      out[static_cast<std::size_t>(r * kMapTileSize + c)] = colour;
    }
  return out;
}

int ViewFirstColumn(int heroColumn) {
  // The hero stands in the eleventh column of the view, with ten to his left and nine to his
  // right, until the map's edge stops the view: at column 4 the sum gives -6, held at 0. The
  // assertion that the view is no larger than the map keeps the clamp's limits in order.
  return std::clamp(heroColumn - kViewColumns / 2, 0, kMapColumns - kViewColumns);
}
int ViewFirstRow(int heroRow) {
  return std::clamp(heroRow - kViewRows / 2, 0, kMapRows - kViewRows);
}

// The map and sprites are kept by reference and must outlive the view. Tile pixels are decoded
// here only, while cells are read afresh at each drawing, so a changed cell shows once it is
// redrawn. Both lists get one entry per tile, and a tile without a name stands still.
MapView::MapView(Program& p, const MapScreen& map, const Sprites& sprites, FigureAt figureAt)
    : p_(p), map_(map), sprites_(sprites), figureAt_(std::move(figureAt)) {
  for (std::size_t i = 0; i < map_.tiles.size(); ++i) {
    tiles_.push_back(TileColours(map_.tiles[i]));
    motions_.push_back(i < map_.tileNames.size() ? MotionOfTile(map_.tileNames[i]) : Motion::None);
  }
}

void MapView::putDoubled(const TilePixels& pixels, int x, int y, bool seeThrough) {
  Screen& screen = p_.display.screen;
  std::vector<std::uint8_t>& px =
      screen.mutablePixels(x, y, x + kViewTileSize - 1, y + kViewTileSize - 1);
  const int width = screen.width();
  for (int r = 0; r < kViewTileSize; ++r)
    for (int c = 0; c < kViewTileSize; ++c) {
      // Integer division makes each source pixel a 2 x 2 square: r = 5, c = 7 reads index 2 * 16 +
      // 3 = 35.
      const std::uint8_t colour =
          pixels[static_cast<std::size_t>(r / kViewScale * kMapTileSize + c / kViewScale)];
      if (seeThrough && colour == kSeeThrough) continue;
      px[static_cast<std::size_t>((y + r) * width + x + c)] = colour;
    }
}

void MapView::putCell(int column, int row, int frameOfMotion) {
  if (column < firstColumn_ || row < firstRow_ || column >= firstColumn_ + kViewColumns ||
      row >= firstRow_ + kViewRows)
    return;
  const MapCell& cell = map_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  const auto tile = static_cast<std::size_t>(cell.tile);
  if (tile >= tiles_.size()) return;
  // A save spot glows whatever its tile is called; draw and tick make the same test and must agree
  // with this one.
  const Motion motion = cell.spot == SpotKind::Save ? Motion::Glow : motions_[tile];
  const int x = (column - firstColumn_) * kViewTileSize, y = (row - firstRow_) * kViewTileSize;
  // The opaque tile goes down first and wipes out whoever stood there; figure and hero follow with
  // their see-through pixels skipped, the hero on top.
  putDoubled(MovedTile(tiles_[tile], motion, frameOfMotion), x, y, false);
  const int figure = figureAt_ ? figureAt_(column, row) : -1;
  if (figure >= 0 && static_cast<std::size_t>(figure) < sprites_.size())
    putDoubled(SpriteColours(sprites_[static_cast<std::size_t>(figure)]), x, y, true);
  if (column == heroColumn_ && row == heroRow_)
    putDoubled(SpriteColours(sprites_[kHeroSprite]), x, y, true);
}

void MapView::draw(int heroColumn, int heroRow) {
  // Set before the loop, because putCell reads the hero's cell and the view's corner.
  heroColumn_ = heroColumn;
  heroRow_ = heroRow;
  firstColumn_ = ViewFirstColumn(heroColumn);
  firstRow_ = ViewFirstRow(heroRow);
  anyMotion_ = false;
  for (int r = firstRow_; r < firstRow_ + kViewRows; ++r)
    for (int c = firstColumn_; c < firstColumn_ + kViewColumns; ++c) {
      putCell(c, r, frame_);
      const MapCell& cell = map_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const auto tile = static_cast<std::size_t>(cell.tile);
      if (cell.spot == SpotKind::Save || (tile < motions_.size() && motions_[tile] != Motion::None))
        anyMotion_ = true;
    }
}

void MapView::heroMoved(int oldColumn, int oldRow, int column, int row) {
  // Near the map's edges the corner stays put and the hero walks across the view, so two cells are
  // enough; elsewhere a step scrolls everything.
  if (ViewFirstColumn(column) != firstColumn_ || ViewFirstRow(row) != firstRow_) {
    draw(column, row);
    return;
  }
  // The new position is stored before the old cell is drawn, or the hero would be painted there
  // again.
  heroColumn_ = column;
  heroRow_ = row;
  putCell(oldColumn, oldRow, frame_);
  putCell(column, row, frame_);
}

void MapView::drawCell(int column, int row) {
  putCell(column, row, frame_);
}

void MapView::tick() {
  if (!anyMotion_) return;
  const double clock = static_cast<double>(p_.host.audioClock());
  // More than a twentieth of a second is still queued, so there is nothing to do yet. A longer
  // sound holds the motion still in the same way until it nears its end.
  if (p_.music.queueEndSample() - clock > kFrameLeadSamples) return;
  // The first pass only queues a rest. Each later pass counts one that has nearly sounded, and the
  // sixth, after about 0.75 seconds, brings the next frame.
  if (timing_ && ++restsSounded_ % kRestsPerFrame == 0) {
    frame_ = (frame_ + 1) % kMotionFrames;
    for (int r = firstRow_; r < firstRow_ + kViewRows; ++r)
      for (int c = firstColumn_; c < firstColumn_ + kViewColumns; ++c) {
        const MapCell& cell = map_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        const auto tile = static_cast<std::size_t>(cell.tile);
        if (cell.spot == SpotKind::Save ||
            (tile < motions_.size() && motions_[tile] != Motion::None))
          putCell(c, r, frame_);
      }
  }
  // The next rest, in the background: a sixteenth note at the default tempo 120, so that a
  // sound the walk plays waits at most that long behind it.
  const MusicState kept = p_.music.state;
  // Default settings give the rest its fixed length whatever tempo was in force: a quarter note at
  // 120 lasts 0.5 seconds, a sixteenth 0.125. The saved state goes back afterwards so other music
  // keeps its own settings.
  p_.music.state = MusicState{};
  p_.music.state.background = true;
  PlayMacro(p_, "p16");
  p_.music.state = kept;
  timing_ = true;
}

void MapView::showWholeMap(const std::string& placeName) {
  SetHiResMode(p_);
  ClearScreen(p_);
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      const MapCell& cell = map_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      PutBlock(p_, c * kMapTileSize, r * kMapTileSize,
               map_.tiles[static_cast<std::size_t>(cell.tile)]);
      const int figure = figureAt_ ? figureAt_(c, r) : -1;
      if (figure >= 0 && static_cast<std::size_t>(figure) < sprites_.size())
        DrawSprite(p_, sprites_, figure, c * kMapTileSize, r * kMapTileSize);
    }
  DrawSprite(p_, sprites_, kHeroSprite, heroColumn_ * kMapTileSize, heroRow_ * kMapTileSize);
  // The part the view shows, and the hero's square.
  const int vx = firstColumn_ * kMapTileSize, vy = firstRow_ * kMapTileSize;
  DrawBox(p_, vx, vy, vx + kViewColumns * kMapTileSize - 1, vy + kViewRows * kMapTileSize - 1, 15);
  const int hx = heroColumn_ * kMapTileSize, hy = heroRow_ * kMapTileSize;
  // Two nested boxes make a frame two pixels thick just outside the hero's 16 pixels, so his
  // figure stays uncovered.
  DrawBox(p_, hx - 2, hy - 2, hx + kMapTileSize + 1, hy + kMapTileSize + 1, 14);
  DrawBox(p_, hx - 1, hy - 1, hx + kMapTileSize, hy + kMapTileSize, 14);
  std::string caption = Say(p_, "MAP OF ", "MAPA DE ") + placeName;
  SetColor(p_, 14);
  Locate(p_, kStatusRow, 1);
  // The cut keeps a long place name from running on into the help row.
  PrintText(p_, caption.substr(0, 79));
  SetColor(p_, 7);
  Locate(p_, kHelpRow, 1);
  PrintText(p_,
            Say(p_, "Yellow: Wren   White frame: what the view shows   Any key: back to the walk",
                "Amarillo: Wren   Marco blanco: lo que se ve   Una tecla: volver a andar"));
  // Keys already waiting are dropped, or the map could close before it was seen.
  FlushKeys(p_);
  while (PollKey(p_).empty()) {
  }
  ClearScreen(p_);
}

std::string PollKeyWalking(Program& p, MapView& view) {
  view.tick();
  return PollKey(p);
}

void ShowTalk(Program& p, int passage) {
  PassageBox box{1, 3, 10, 80, 9, true};
  box.portraitScale = 2;
  TypeOutPassage(p, passage, box, p.scriptDelay == 1);
}

}  // namespace qm
