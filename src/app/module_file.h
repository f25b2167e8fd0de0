// Starting a module on this computer: the check of its file, and the exec.
#pragma once

#include <filesystem>
#include <string>

namespace qm {

// Why this computer could not start the file as a program, or "" when it could: it must be an
// executable regular file, and either a program for this machine (the ELF class, byte order and
// machine of this program) or a script whose interpreter can be started.
std::string WhyNotStartable(const std::filesystem::path& file);

// Executes the module `name` of the current folder (the game folder) in place of this process:
// directly, with no shell, no search of PATH and the current folder unchanged. Returns only when
// it could not.
void ExecModule(const std::string& name);

}  // namespace qm
