// The SDL2 host: a window titled "Quillmarch" showing every screen at 4:3, letterboxed and
// scaled sharp (or crisp); the audio device; the keyboard.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host/sdl_layout.h"

namespace qm {

struct SdlOptions {
  bool fullscreen = false;
  bool mute = false;
  ScaleMode scale = ScaleMode::Sharp;
  bool pads = true;  // game pads give keys (platform/host/pad_input.h)
};

class SdlHost final : public Host {
 public:
  // Throws std::runtime_error when no window can be opened; goes on silent (saying so once on
  // standard error) when no audio device can be opened.
  explicit SdlHost(SdlOptions options);
  ~SdlHost() override;

  void poll(HostSink& sink) override;
  std::uint64_t audioClock() const override;
  void writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                  std::size_t count) override;
  void waitAudio(HostSink& sink, std::uint64_t endSample) override;

  // Readies the host for the exec of the next program: the last sound plays out, and the window
  // and the sound device are left for the exec to close, so the window keeps its picture until
  // the next program shows its own. If the exec fails, destroying the host closes them.
  void prepareExec();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
