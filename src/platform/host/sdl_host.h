// The SDL2 host: a window titled "Quillmarch" showing every screen at 4:3, letterboxed and
// scaled sharp (or crisp); the audio device; the keyboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host/sdl_layout.h"

namespace qm {

struct SdlOptions {
  bool fullscreen = false;
  bool mute = false;
  ScaleMode scale = ScaleMode::Sharp;
  bool pads = true;                        // game pads give keys (platform/host/pad_input.h)
  std::string programName = "quillmarch";  // in messages
  // The window's place and size when it is not full screen (as the program before this one left
  // it); empty: the default size, centred.
  ViewRect windowPlace;
};

// The command line and the environment that hand the settings on to the next program: its
// arguments after its name (--fullscreen, --mute, --scale crisp, --no-pad), and the window's place
// in QUILLMARCH_WINDOW ("X,Y,W,H").
std::vector<std::string> SettingsArguments(const SdlOptions& settings);
inline constexpr const char* kWindowPlaceVariable = "QUILLMARCH_WINDOW";
// The connection of the last program's window, kept open through exec so that its picture stays
// on the screen until the next program shows its own.
inline constexpr const char* kLastWindowVariable = "QUILLMARCH_LAST_WINDOW_FD";
// The window place the program before this one handed on (and forgets it, so that it does not
// pass to a program started otherwise); empty when there is none.
ViewRect WindowPlaceHandedOn();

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

  // The settings as they are now, for the next program: full screen as the player last toggled
  // it, and the place and size of the window when it is not full screen.
  SdlOptions settings() const;
  // Sets out the hand-off to the next program, which the caller then executes with
  // SettingsArguments(settings): the sound device closes, the window's place goes into the
  // environment, and the window stays on the screen (its display connection left open through
  // exec) until the next program shows its first picture. When the exec fails, dropping the host
  // closes the window as usual.
  void handOn(const SdlOptions& settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
