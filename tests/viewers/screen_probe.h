// A headless run that keeps copies of the screen at chosen moments of program time, for tests of
// what is shown while an operation runs (the script display clears its rows before it returns).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "core/run.h"
#include "platform/host/headless_host.h"
#include "support/game_run.h"

namespace qm::test {

class ProbeHost final : public Host {
 public:
  ProbeHost(std::string keyScript, std::vector<double> times)
      : inner_({std::move(keyScript), {}, {}}), times_(std::move(times)) {}

  void poll(HostSink& sink) override {
    KeyWatch watch(sink, keyScreens);
    inner_.poll(watch);
    capture(sink);
  }
  std::uint64_t audioClock() const override { return inner_.audioClock(); }
  void writeAudio(std::uint64_t start, const std::int16_t* samples, std::size_t count) override {
    inner_.writeAudio(start, samples, count);
  }
  void waitAudio(HostSink& sink, std::uint64_t endSample) override {
    KeyWatch watch(sink, keyScreens);
    inner_.waitAudio(watch, endSample);
    capture(sink);
  }

  double programSeconds() const { return inner_.programSeconds(); }
  // The screen as it stood at each of the times asked for. The host never changes the screen, so
  // the screen after a poll or a wait is the one shown while its time passed.
  std::vector<Screen> screens;
  // The screen on which each key of the key script was pressed.
  std::vector<Screen> keyScreens;

 private:
  class KeyWatch final : public HostSink {
   public:
    KeyWatch(HostSink& sink, std::vector<Screen>& screens) : sink_(sink), screens_(screens) {}
    void keyPressed(KeyPress key) override {
      screens_.push_back(sink_.activeScreen());
      sink_.keyPressed(key);
    }
    const Screen& activeScreen() const override { return sink_.activeScreen(); }

   private:
    HostSink& sink_;
    std::vector<Screen>& screens_;
  };

  void capture(HostSink& sink) {
    while (next_ < times_.size() && inner_.programSeconds() >= times_[next_]) {
      screens.push_back(sink.activeScreen());
      ++next_;
    }
  }
  HeadlessHost inner_;
  std::vector<double> times_;
  std::size_t next_ = 0;
};

// A program on a fresh game folder with a probing host; every sound it queues is recorded.
struct ProbeRun {
  ProbeRun(const std::string& keyScript, std::vector<double> times, int language = 1,
           std::uint32_t seed = 1)
      : host(keyScript, std::move(times)), program(host, folder.path(), seed) {
    program.language = language;
    program.moduleExtension = ".PBC";
    program.music.recording = true;
  }
  RunResult run(const std::function<void(Program&)>& operation) {
    return RunOperation(program, operation);
  }
  GameFolder folder;
  ProbeHost host;
  Program program;
};

// The typing cue: a 64th-note D of octave 3 at tempo 120.
inline int TypingCues(const Program& p) {
  int count = 0;
  for (const SoundEvent& e : p.music.recorded) {
    if (std::abs(e.frequencyHz - 594.4) < 1 && std::abs(e.lengthSamples - 1500) < 1) ++count;
  }
  return count;
}

// Rows 1-3 of a screen's text grid, as code page 437.
inline std::vector<std::string> BoxRows(const Screen& s) {
  return {s.rowText(1), s.rowText(2), s.rowText(3)};
}

}  // namespace qm::test
