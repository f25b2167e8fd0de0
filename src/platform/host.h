// The one narrow interface between the machine and the computer it runs on. Three hosts
// implement it: the SDL2 host (window, audio device, keyboard), the headless host (virtual clock,
// key script, PNG, text grid and WAV capture) and the web host (a browser tab: canvas, Web Audio,
// the page's keys). Nothing above platform/ knows which one runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace qm {

// What the machine shows the host: the screen to present, and where key presses go.
class HostSink {
 public:
  virtual void keyPressed(KeyPress key) = 0;
  virtual const Screen& activeScreen() const = 0;

 protected:
  ~HostSink() = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // One keyboard poll: deliver the input that arrived, present the screen if it changed, and
  // yield (the SDL host waits briefly for an event; the headless host advances its clock by
  // 0.1 ms). May throw ProgramEnd (window closed, key script over).
  virtual void poll(HostSink& sink) = 0;

  // Audio: one mono stream of 16-bit samples at kSampleRateHz.
  // Samples of the stream played so far (the audio clock).
  virtual std::uint64_t audioClock() const = 0;
  // Appends samples at startSample, which is never before the end of the previous write; a gap
  // (the queue ran dry) is silence.
  virtual void writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                          std::size_t count) = 0;
  // Returns once the stream up to endSample is safely on its way: the SDL host returns while the
  // device still holds a safety margin, so the next note is queued before it runs dry; the
  // headless host advances its clock to endSample. Input keeps arriving meanwhile.
  virtual void waitAudio(HostSink& sink, std::uint64_t endSample) = 0;
};

}  // namespace qm
