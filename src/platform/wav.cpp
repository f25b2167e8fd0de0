/*
 * Builds the whole WAV file in memory, a 44-byte header followed by the samples, then hands it to
 * WriteWholeFile.
 */
#include "platform/wav.h"

#include "platform/files.h"

namespace qm {
namespace {
// Shifts put the low byte first whatever the host's byte order, as RIFF requires.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
}  // namespace

std::string WavBytes(const std::vector<std::int16_t>& samples, int sampleRateHz) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string s = "RIFF";
  // Counts what follows this field: two samples give 36 + 4 = 40.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, static_cast<std::uint32_t>(sampleRateHz));
  // Bytes per second, two per mono sample: 48000 gives 96000.
  Put32(s, static_cast<std::uint32_t>(sampleRateHz * 2));
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  s.reserve(s.size() + dataBytes);
  for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
  return s;
}

void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRateHz) {
  WriteWholeFile(path, WavBytes(samples, sampleRateHz));
}

}  // namespace qm
