// The save file "KELD-SAV.DAT": five lines, each an empty slot (one character) or a 73-character
// save record; the slot summaries the main menu shows; the fatal corrupt-file screen.
#pragma once

#include <string>

#include "launcher/program.h"

namespace qm {

inline constexpr const char* kSaveFileName = "KELD-SAV.DAT";
inline constexpr int kSlotCount = 5;
inline constexpr int kRecordLength = 73;

// The three offsets of the record's encoding (chosen so that every character a record can hold
// is printable in code page 437: no control code, no 127, no line end, no end-of-file mark).
// A one-character number is stored as the character whose code is the value plus its offset.
inline constexpr int kBitOffset = 0;          // placeholder, set with the format
inline constexpr int kNumberOffset = 0;       // placeholder, set with the format
inline constexpr int kSmallNumberOffset = 0;  // placeholder, set with the format

void BuildSlotSummaries(Program& p);
std::string HexDigitToBits(std::string_view digit);
std::string DecodeFlagBits(std::string_view record);
std::string IntToStr(long n);
[[noreturn]] void SaveCorruptFatal(Program& p);
// Writes the save file with five empty slots ("E").
void WriteEmptySaveFile(Program& p);

}  // namespace qm
