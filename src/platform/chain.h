// Starting another module in place of this program.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

struct Machine;

// Why a module's file cannot be started by the host the program runs on, or "" when it can. The
// programs' mains give the machine the check of their host (Machine::moduleCheck); without one,
// any existing file is taken.
using ModuleCheck = std::function<std::string(const std::filesystem::path& file)>;

// Ends the program and hands off to the module stored in the named file of the game folder. The
// name may not hold a path separator; the file must exist and pass the machine's module check.
// Never returns (throws ProgramEnd).
[[noreturn]] void ChainTo(Machine& m, std::string_view name);

}  // namespace qm
