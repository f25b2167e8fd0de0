/*
 * Builds mono 16-bit WAV data in two ways: whole in memory, when all samples are at hand, or as a
 * stream. The stream writes a header with an empty data size, appends samples while counting them,
 * and puts the true sizes in at close(). Appending must come before close(), which gives up the
 * file.
 */
#include "platform/capture/wav.h"

#include <algorithm>

#include "platform/files.h"

namespace qm {
namespace {

// Lowest byte first, as RIFF wants: 36 becomes 24 00 00 00 in hexadecimal.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

// The 44-byte header of a file of dataBytes bytes of samples.
std::string WavHeader(std::uint32_t dataBytes, int sampleRateHz) {
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, static_cast<std::uint32_t>(sampleRateHz));
  Put32(s, static_cast<std::uint32_t>(sampleRateHz * 2));
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  return s;
}

}  // namespace

std::string WavBytes(const std::vector<std::int16_t>& samples, int sampleRateHz) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string s = WavHeader(dataBytes, sampleRateHz);
  s.reserve(s.size() + dataBytes);
  for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
  return s;
}

WavStream::WavStream(const std::filesystem::path& path, int sampleRateHz)
    : file_(std::make_unique<ReplacingFile>(path)) {
  file_->write(WavHeader(0, sampleRateHz));
}

WavStream::~WavStream() {
  // A destructor must not throw, so a failure is lost here; a caller who needs to know of it calls
  // close() first.
  try {
    close();
  } catch (...) {
  }
}

void WavStream::append(const std::int16_t* samples, std::size_t count) {
  std::string bytes;
  bytes.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) Put16(bytes, static_cast<std::uint16_t>(samples[i]));
  file_->write(bytes);
  samples_ += count;
}

void WavStream::appendSilence(std::uint64_t count) {
  static const std::vector<std::int16_t> kSilence(4096, 0);
  while (count > 0) {
    // 10000 samples go out as 4096, 4096 and 1808.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kSilence.size()));
    append(kSilence.data(), n);
    count -= n;
  }
}

void WavStream::close() {
  if (!file_) return;
  // The sizes of the RIFF chunk (at byte 4) and of the data chunk (at byte 40).
  const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
  std::string riff, data;
  Put32(riff, 36 + dataBytes);
  Put32(data, dataBytes);
  // file_ is emptied before the writes, so if one throws, the destructor does not try again.
  std::unique_ptr<ReplacingFile> file = std::move(file_);
  file->writeAt(4, riff);
  file->writeAt(40, data);
  file->commit();
}

void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRateHz) {
  WriteWholeFile(path, WavBytes(samples, sampleRateHz));
}

}  // namespace qm
