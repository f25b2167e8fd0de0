// Starting another module in place of this program.
#pragma once

#include <string_view>

namespace qm {

struct Machine;

// Ends the program and starts the module stored in the named file of the game folder. The name
// may not hold a path separator; the file must exist. Never returns (throws ProgramEnd).
[[noreturn]] void ChainTo(Machine& m, std::string_view name);

}  // namespace qm
