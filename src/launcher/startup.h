// Start-up: seeding, the banner, the language prompt and the unlock scan.
#pragma once

#include <string_view>

#include "launcher/program.h"

namespace qm {

void StartUp(Program& p);
// True when the file exists and is not empty; an empty file is deleted. Creates nothing.
bool FileExists(Program& p, std::string_view name);

}  // namespace qm
