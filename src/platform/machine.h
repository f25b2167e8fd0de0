// The machine of the era: one display, one keyboard, one voice, numbered files and a random
// generator, reached through a host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/chain.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/random.h"

namespace qm {

struct Machine : HostSink {
  Machine(Host& host, std::filesystem::path gameDir, std::optional<std::uint32_t> fixedSeed);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  virtual ~Machine() = default;

  void keyPressed(KeyPress key) override { keyboard.press(key); }
  const Screen& activeScreen() const override { return display.screen; }

  Host& host;
  Display display;
  Keyboard keyboard;
  Music music;
  Files files;
  Rng rng{1};
  std::optional<std::uint32_t> fixedSeed;  // the headless host's --seed
  ModuleCheck moduleCheck;                 // what ChainTo asks of a module (chain.h)
  std::string programName = "quillmarch";  // in messages: the front end, or "MAP-M.PBC"
};

// Seeds the random generator from the time of day (or the fixed seed).
void RandomizeFromTimeOfDay(Machine& m);

// The platform's error report: the text screen says what failed, "Press any key to continue",
// waits for a key. The message also goes to standard error.
void ShowErrorReport(Machine& m, const std::string& message);

}  // namespace qm
