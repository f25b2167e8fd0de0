// The save file "KELD-SAV.DAT": five lines, each an empty slot (one character) or a 73-character
// save record; the slot summaries the main menu shows; the fatal corrupt-file screen.
#pragma once

#include <string>
#include <string_view>

#include "game/program.h"

namespace qm {

inline constexpr const char* kSaveFileName = "KELD-SAV.DAT";
inline constexpr int kSlotCount = 5;
inline constexpr int kRecordLength = 73;

// The three offsets of the record's encoding. A one-character number is stored as the character
// whose code is the value plus its offset; a flag character is read as its code plus the bit
// offset, whose low seven bits are seven flag digits. They are chosen so that every character a
// record can hold is printable in code page 437 (none below 32, not 127, so never a line end or
// the old end-of-file mark 26):
// - flag characters are codes 128-255: bit offset 0 gives s = 128 + the seven digits;
// - numbers (0-99, 1-100, and 0-120 for half of wideValue) with the number offset 128 are codes
//   128-248;
// - the small numbers valueB (1-20) and valueC (1-11) with the small-number offset 64 are the
//   capital letters "A"-"T".
// The check sum (positions 68-72) is five decimal digits, the map code (67) a character of code
// 65 or more, and position 73 a digit.
inline constexpr int kBitOffset = 0;
inline constexpr int kNumberOffset = 128;
inline constexpr int kSmallNumberOffset = 64;

// Record positions, counted from 1.
inline constexpr int kFlagChars = 46;    // positions 1-46
inline constexpr int kFlagDigits = 322;  // seven from each flag character
inline constexpr int kMapCodePos = 67;   // the map code
inline constexpr int kCheckSumPos = 68;  // positions 68-72
inline constexpr int kCheckSumDigits = 5;
inline constexpr int kDifficultyPos = 73;

void BuildSlotSummaries(Program& p);
std::string HexDigitToBits(std::string_view digit);
std::string DecodeFlagBits(std::string_view record);
[[noreturn]] void SaveCorruptFatal(Program& p);
// Writes the save file with five empty slots ("E").
void WriteEmptySaveFile(Program& p);
// The save file's line of slot menuChoice, read from the file again. A file with fewer lines
// than the slot's number is a damaged save file: it ends on the corrupt-file screen.
std::string ReadOpenedSlotLine(Program& p);

}  // namespace qm
