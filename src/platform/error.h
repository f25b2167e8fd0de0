// The ways the program ends. Every end unwinds to the runner by throwing one of these.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// A failure of the machine: a file error, a drawing or music error, a block that does not fit,
// a tone below 37 Hz. The runner shows the platform's error report and exits with status 1.
struct PlatformError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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
};

}  // namespace qm
