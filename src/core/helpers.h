// The small helpers every part of the game uses.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace qm {

// True when the file exists and is not empty; an empty file is deleted. Creates nothing.
bool FileExists(Program& p, std::string_view name);
// n in decimal without blanks.
std::string IntToStr(long n);
// A number read as the era's VAL read one: blanks skipped wherever they stand, one sign at the
// start, then the digits up to the first other character (0 when there are none).
long Val(std::string_view text);

}  // namespace qm
