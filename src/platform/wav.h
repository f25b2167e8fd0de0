// WAV files of the audio stream: mono, 16-bit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qm {

std::string WavBytes(const std::vector<std::int16_t>& samples, int sampleRateHz);
// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRateHz);

}  // namespace qm
