// A host for the music tests: a virtual audio clock that only waits move, and every sample written
// kept in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/machine.h"

namespace qm::test {

class MusicTestHost final : public Host {
 public:
  void poll(HostSink&) override {}
  std::uint64_t audioClock() const override { return clock; }
  void writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                  std::size_t count) override {
    EXPECT_GE(startSample, audio.size()) << "a write before the end of the one before";
    if (startSample > audio.size()) ++gaps;
    audio.resize(startSample, 0);
    audio.insert(audio.end(), samples, samples + count);
  }
  void waitAudio(HostSink&, std::uint64_t endSample) override {
    waits.push_back(endSample);
    if (endSample > clock) clock = endSample;
  }

  std::uint64_t clock = 0;
  std::vector<std::int16_t> audio;
  std::vector<std::uint64_t> waits;
  int gaps = 0;  // writes that started after the end of the one before
};

// A machine over the test host.
struct MusicMachine {
  MusicTestHost host;
  Machine machine{host, std::filesystem::temp_directory_path(), 1u};
};

}  // namespace qm::test
