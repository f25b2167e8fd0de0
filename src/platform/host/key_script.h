// Key scripts: the steps that drive a headless run. One step a line; '#' starts a comment
// (at the start of a line or after a blank); blank lines are ignored.
//   wait SECONDS            lets that much program time pass (decimal seconds)
//   key NAME                presses one key: Enter, Escape, Up, Down, Left, Right, Delete,
//                           Backspace, Tab, Space, F1-F12, Home, End, PageUp, PageDown, Insert
//                           (any case), or one character (key ñ)
//   type TEXT               presses each character of TEXT in turn, all at the same time
//   until "TEXT" [SECONDS]  lets time pass until the screen's text grid shows TEXT (default
//                           limit 60 s); past the limit the run fails
//   shot NAME.png           saves the screen as a PNG in the shots folder
//   grid NAME.txt           saves the screen's text grid (UTF-8 lines) in the shots folder
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sample_rate.h"

namespace qm {

// Program time of the headless host in units of 1/480000 s: a sample at 48 kHz is 10 units,
// a keyboard poll (0.1 ms) 48.
inline constexpr std::uint64_t kTimeUnitsPerSecond = 480000;
inline constexpr std::uint64_t kTimeUnitsPerSample = 10;
inline constexpr std::uint64_t kTimeUnitsPerPoll = 48;
static_assert(kTimeUnitsPerSecond == kTimeUnitsPerSample * kSampleRateHz,
              "a sample is a whole number of time units");
static_assert(kTimeUnitsPerPoll * 10000 == kTimeUnitsPerSecond, "a keyboard poll is 0.1 ms");

struct ScriptStep {
  enum class Kind { Wait, Keys, Until, Shot, Grid };
  Kind kind = Kind::Wait;
  int line = 0;                // line number in the script, from 1
  std::uint64_t duration = 0;  // Wait: time to pass; Until: the limit (time units)
  std::vector<KeyPress> keys;  // Keys
  std::string text;            // Until: the text in code page 437; Shot, Grid: the file name
  std::string shown;           // Until: the text as written (UTF-8) and the limit as written
  std::string limitShown;
  bool operator==(const ScriptStep&) const = default;
};

// Reads a whole script; throws std::invalid_argument naming the line of the first bad step.
std::vector<ScriptStep> ParseKeyScript(std::string_view script);

// The key a name stands for (see above), or nothing.
std::optional<KeyPress> KeyFromName(std::string_view name);

// Decimal seconds ("2", "0.25", ".5") in time units, rounded to the nearest unit; nothing when
// the text is not such a number.
std::optional<std::uint64_t> ParseSeconds(std::string_view text);

}  // namespace qm
