// The script files ".\DATA\KEL-TEX1.DAT" (English) and "KEL-TEX2.DAT" (Spanish), one scrambled
// passage a line, and the typed-out script display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/program.h"

namespace qm {

// Every stored character's code is the plain code raised by this offset, and a line is stored
// in reverse order.
inline constexpr int kScriptOffset = 3;

std::string DecodeScriptLine(std::string_view stored);
// The stored form of a plain code page 437 passage, or nothing when a character would leave the
// byte range or become a line end.
std::optional<std::string> EncodeScriptLine(std::string_view plain);
// Passage n of the current language, decoded ("" for n below 1).
std::string ReadScriptPassage(Program& p, int n);

void ShowScriptLine(Program& p, int n);

}  // namespace qm
