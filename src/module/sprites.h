// The figures the map module draws over its tiles: the hero and the people of the places, from
// ".\DATA\SPRITES.DAT" (compiled from data/maps/sprites.txt). Each figure is a line with its
// name, then 16 rows of 16 characters: a hexadecimal digit is a pixel of that colour, "." lets
// the tile show through.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/program.h"

namespace qm {

struct Sprite {
  std::string name;
  std::array<std::string, 16> rows;
};
using Sprites = std::vector<Sprite>;

// The hero is the first figure; the people are the others.
inline constexpr int kHeroSprite = 0;

Sprites ReadSprites(Program& p);
// The figure that stands for the person of a passage (the same one every time).
int PersonSprite(const Sprites& sprites, int passage);
void DrawSprite(Program& p, const Sprites& sprites, int index, int x, int y);

}  // namespace qm
