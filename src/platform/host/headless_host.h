// The headless host: no window and no audio device. Program time is a virtual clock that
// advances by 0.1 ms at each keyboard poll and by the length of each sound the program waits
// for, and by nothing else. Keys come from a key script; screens, text grids and audio can be
// captured. The same script and seed give the same files, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace qm {

struct HeadlessOptions {
  std::string keyScript;           // the text of a key script (see key_script.h)
  std::filesystem::path shotsDir;  // where "shot" and "grid" steps write; empty: the current folder
  // When not empty, the audio stream goes to this WAV file as it is made (the header is
  // completed at the end); nothing of it is kept in memory.
  std::filesystem::path wavPath;
  // Keeps every sample in memory for audio() (tests and tools that look at the sound).
  bool keepAudio = false;
};

class HeadlessHost final : public Host {
 public:
  // Throws std::invalid_argument for a key script it cannot read, naming the line.
  explicit HeadlessHost(HeadlessOptions options);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  void poll(HostSink& sink) override;
  std::uint64_t audioClock() const override;
  void writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                  std::size_t count) override;
  void waitAudio(HostSink& sink, std::uint64_t endSample) override;

  // Program time so far.
  double programSeconds() const;
  // Every sample of the stream from program time 0 to the end of the last write, when the
  // options keep the audio; empty otherwise.
  const std::vector<std::int16_t>& audio() const { return audio_; }
  // Presses a key now, as if the script had said so (for tests that drive operations directly).
  void pressKey(KeyPress key);
  // Completes the WAV (when a path was given); also done by the destructor.
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::int16_t> audio_;
};

}  // namespace qm
