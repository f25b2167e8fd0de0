// The figures the map module draws over its tiles: the hero and the people of the places, from
// ".\DATA\SPRITES.DAT" (compiled from data/maps/sprites.txt). Each figure is a line with its
// name, then 16 rows of 16 characters: a hexadecimal digit is a pixel of that colour, "." lets
// the tile show through.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/program.h"

namespace qm {

struct Sprite {
  std::string name;
  std::array<std::string, 16> rows;
};
using Sprites = std::vector<Sprite>;

// The hero is the first figure; the people are the others, found by name (a person may be drawn
// as the hero too: a reflection, a vision).
inline constexpr int kHeroSprite = 0;

// A person's figure must be one SPRITES.DAT holds: a name it does not hold is a fault of the map
// (while the figures were being drawn, such a person was drawn with the first of the others).
inline constexpr bool kUnknownFiguresFallBack = false;

Sprites ReadSprites(Program& p);
// The index of the figure of that name; -1 when there is none (with the fall-back, the first of
// the people's figures).
int FigureIndex(const Sprites& sprites, std::string_view name);
void DrawSprite(Program& p, const Sprites& sprites, int index, int x, int y);

}  // namespace qm
