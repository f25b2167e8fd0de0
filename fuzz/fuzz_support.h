// What the fuzz targets share: a game folder of their own and a way to run one operation of the
// program on it as the program would, every end and error caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/program.h"

namespace qm::fuzz {

// The input as a string of bytes.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// This process's game folder: a fresh temporary folder holding a copy of the built DATA folder,
// made at the first call and removed when the process ends.
const std::filesystem::path& Folder();

// Writes bytes as the named file of the game folder ("KELD-SAV.DAT", "DATA/A.TIL").
void Put(const std::string& name, std::string_view bytes);
// Puts back the named data file as it was built, or removes a file the game folder did not hold.
void Restore(const std::string& name);

// Runs the operation on a program in the game folder, driven by the key script, as the runner
// would: the platform's errors end in the error report, every end of the program is caught.
void Run(const std::string& keyScript, const std::function<void(Program&)>& operation,
         int language = 1);

}  // namespace qm::fuzz
