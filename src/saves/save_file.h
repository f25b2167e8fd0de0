// The save file "KELD-SAV.DAT": five lines, each an empty slot (one character) or a 73-character
// save record; the slot summaries the main menu shows; the fatal corrupt-file screen.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"
#include "saves/record_format.h"

namespace qm {

inline constexpr const char* kSaveFileName = "KELD-SAV.DAT";
inline constexpr int kSlotCount = 5;
// The captions' colours: dark grey for an empty slot, yellow for a used one.
inline constexpr int kEmptyCaptionColour = 8;
inline constexpr int kUsedCaptionColour = 14;

void BuildSlotSummaries(Program& p);
// The summary of an empty slot whose line is saveLine.
SlotSummary EmptySlotSummary(const Program& p, std::string saveLine);
std::string HexDigitToBits(std::string_view digit);
std::string DecodeFlagBits(std::string_view record);
[[noreturn]] void SaveCorruptFatal(Program& p);
// Writes the save file with five empty slots ("E").
void WriteEmptySaveFile(Program& p);
// The save file's line of slot menuChoice, read from the file again. A file with fewer lines
// than the slot's number is a damaged save file: it ends on the corrupt-file screen.
std::string ReadOpenedSlotLine(Program& p);

}  // namespace qm
