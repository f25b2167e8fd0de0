// The maker's logo letters and the way every figure of the title is placed.
#pragma once

#include <string>

#include "core/program.h"

namespace qm {

// The move that puts the pen at (x, y) without drawing: "BM", then each coordinate after one
// blank ("BM 160, 90").
std::string StartAt(int x, int y);

// The four letters of the brand word, T A V O, one in each quadrant of the logo square: each
// traced as a closed outline in colour 0 (with the counters of A and O as outlines of their own)
// and filled white from one pixel right of and below the outline's start. Drawn in the order top
// left, bottom left, bottom right, top right.
void DrawLogoLetters(Program& p);

}  // namespace qm
