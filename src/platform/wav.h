// WAV files of the audio stream: mono, 16-bit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qm {

std::string WavBytes(const std::vector<std::int16_t>& samples, int sampleRateHz);
// The file is written whole or not at all (files.h); a failure throws PlatformError, a
// std::runtime_error, naming the file.
void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRateHz);

}  // namespace qm
