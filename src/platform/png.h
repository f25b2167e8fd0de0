// PNG files of a screen at its own resolution.
#pragma once

#include <filesystem>

#include "platform/screen.h"

namespace qm {

// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);

}  // namespace qm
