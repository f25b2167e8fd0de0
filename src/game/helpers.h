// The small helpers every part of the game uses.
#pragma once

#include <string>
#include <string_view>

#include "game/program.h"

namespace qm {

// True when the file exists and is not empty; an empty file is deleted. Creates nothing.
bool FileExists(Program& p, std::string_view name);
// n in decimal without blanks.
std::string IntToStr(long n);

}  // namespace qm
