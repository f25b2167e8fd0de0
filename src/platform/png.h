// PNG files of a screen at its own resolution.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/screen.h"

namespace qm {

// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& path, const Screen& screen);
// Any picture of colour indices 0-15, row by row, in the same palette.
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& indices);

}  // namespace qm
