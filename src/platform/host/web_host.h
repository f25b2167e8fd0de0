// The web host: the game in a browser tab, built with Emscripten. The screen goes to a canvas,
// the sound to Web Audio, the keys come from the page's key events, and the game folder is kept
// in the browser's storage (IndexedDB through Emscripten's file system). Every poll and every
// wait for sound yields to the browser (asyncify), so the page stays responsive while the
// program keeps its shape. Its browser side is web/host.js.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"

namespace qm {

class WebHost final : public Host {
 public:
  // Prepares the game folder ("/game", the current folder from then on): the saved files come
  // back from the browser's storage, and the packaged files (DATA/, the modules) are linked in.
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void poll(HostSink& sink) override;
  std::uint64_t audioClock() const override;
  void writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                  std::size_t count) override;
  void waitAudio(HostSink& sink, std::uint64_t endSample) override;

  // A program has ended (its machine is gone); `how` is the line the headless host would print.
  void programEnded(const std::string& how);
  // The address's "seed" parameter as the page gives it, or nullopt when it has none.
  static std::optional<std::string> PageSeed();
  // Whether the address asks for the map module's cheats ("cheats=1"), as --cheats does.
  static bool PageCheats();

  // The page's game pad (web/host.js reads it with the Gamepad API): a button in PadButton's
  // order went down or up, the left stick moved, the pad went away. They give keys as the SDL
  // host's pad does (platform/host/pad_input.h).
  void padButton(int button, bool down);
  void padStick(int x, int y);
  void padGone();

  // For the page's scripts: the screen the running program shows (nullptr between programs).
  const Screen* screen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm
