// The ways the program ends. Every end unwinds to the runner by throwing one of these.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// A failure of the machine: a file error, a drawing or music error, a block that does not fit,
// a tone below 37 Hz. The runner shows the platform's error report and exits with status 1.
struct PlatformError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Input quoted in a message, cut to a readable length: the first `most` bytes, and "..." when
// there was more.
inline std::string Excerpt(std::string_view text, std::size_t most = 24) {
  if (text.size() <= most) return std::string(text);
  return std::string(text.substr(0, most)) + "...";
}

// Every other way out of the program.
struct ProgramEnd {
  enum class Kind {
    Finished,     // the program's own end: the closing screen or the fatal save-file screen
    HandOff,      // control passes to a game module; detail is the module's file name
    HostStopped,  // the window was closed, or the key script ended
    HostFailed,   // a step of the key script failed; detail says why
  };
  Kind kind;
  std::string detail;
  bool outputRefused = false;  // HostFailed: a path to write to was refused (status 2)
};

}  // namespace qm
