// PNG files of a screen at its own resolution.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/screen.h"

namespace qm {

// The file is written whole or not at all (files.h); a failure throws PlatformError, a
// std::runtime_error, naming the file.
void WritePng(const std::filesystem::path& path, const Screen& screen);
// Any picture of colour indices 0-15, row by row, in the same palette.
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& indices);

}  // namespace qm
