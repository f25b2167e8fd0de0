// Starting a module on this computer: the check of its file, and the exec.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm {

// Why this computer could not start the file as a program, or "" when it could: it must be an
// executable regular file, and either a program for this machine (the ELF class, byte order and
// machine of this program) that holds its program headers and every segment they load, or a
// script whose interpreter is an executable regular file.
std::string WhyNotStartable(const std::filesystem::path& file);

// Executes the module `name` of the current folder (the game folder) in place of this process,
// with the arguments after its name: directly, with no shell, no search of PATH and the current
// folder unchanged. Returns only when it could not (errno says why).
void ExecModule(const std::string& name, const std::vector<std::string>& arguments = {});

}  // namespace qm
