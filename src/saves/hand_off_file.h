// The hand-off file "KELD.SWP", described once: the front end writes it before it starts a map
// module, a map module reads it when it starts and writes it again before it starts another.
// 341 lines, one value a line, each ended by CR LF; numbers in plain decimal (a minus sign before
// a negative one, no blanks). Its one table of lines (kHandOffFields, hand_off_file.cpp) names
// each run of lines, its range and the value of the state it carries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/program.h"

namespace qm {

inline constexpr const char* kHandOffFileName = "KELD.SWP";
inline constexpr int kHandOffLineCount = 341;

// The 341 lines of the hand-off file for the program's state, language and slot.
std::vector<std::string> HandOffLines(const Program& p);

// Writes "KELD.SWP" for the program's state (replacing the old file whole).
void WriteHandOffFile(Program& p);

// Reads "KELD.SWP" strictly into the program's state, language and slot: exactly 341 lines, each
// within its field. A fault is a platform error whose message says, on one line in English and
// on the next in Spanish, which line is wrong and why; nothing is changed or written.
void ReadHandOffFile(Program& p);

// The language the hand-off file in the game folder names (1 English, 2 Spanish), or 0 when
// there is no such file or its language line is not right; only reads.
int HandOffLanguage(const std::filesystem::path& gameDir);

}  // namespace qm
