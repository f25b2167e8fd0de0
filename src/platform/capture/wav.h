// WAV files of the audio stream: mono, 16-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class ReplacingFile;

// A WAV file written as its samples come: the header first, with its sizes completed by close(),
// which puts the file in place (as every file is written: a new temporary file beside it,
// renamed over the old one). Nothing but the file's handle is kept. Throws PlatformError when
// the file cannot be written.
class WavStream {
 public:
  WavStream(const std::filesystem::path& path, int sampleRateHz);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  void append(const std::int16_t* samples, std::size_t count);
  void appendSilence(std::uint64_t count);
  std::uint64_t samples() const { return samples_; }
  void close();

 private:
  std::unique_ptr<ReplacingFile> file_;
  std::uint64_t samples_ = 0;
};

std::string WavBytes(const std::vector<std::int16_t>& samples, int sampleRateHz);
// The file is written whole or not at all (files.h); a failure throws PlatformError, a
// std::runtime_error, naming the file.
void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRateHz);

}  // namespace qm
