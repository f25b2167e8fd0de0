// The save file: created with five empty slots when missing, every line's length tested, and the
// caption of each slot built for the main menu.
#include "saves/save_file.h"

#include <algorithm>
#include <cstdio>

#include "core/helpers.h"
#include "platform/files.h"

namespace qm {
namespace {

// The caption of a used slot: its completion percentage and, for a game in hard mode, the mark.
std::string CompletionCaption(const Program& p, const std::string& record) {
  const std::string bits = DecodeFlagBits(record);
  // Only the first 320 digits are progress flags; digit 321 belongs to wideValue and must not
  // count.
  const long count = std::count(bits.begin(), bits.begin() + 320, '1');
  // The division rounds down: 319 flags show 99, and only all 320 show 100.
  const std::string percent = IntToStr(count * 100 / 320);
  // Pads the number to three places so the captions line up; it is at most 100, so the pad length
  // can't go below zero.
  std::string caption = std::string(3 - percent.size(), ' ') + percent + " %";
  if (record.substr(kDifficultyPos - 1, 1) == "1") caption += Say(p, " (Hard)", " (Difícil)");
  return caption;
}

}  // namespace

// Works in two passes: every line is read and its length tested before the first caption is built.
// Slots count from 1, so element 0 of slotSummary is left alone.
void BuildSlotSummaries(Program& p) {
  if (!FileExists(p, kSaveFileName)) WriteEmptySaveFile(p);
  OpenForInput(p, kSaveFileName, 1);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    // A file that ends before its fifth line is as damaged as a line of the wrong length.
    if (AtEnd(p, 1)) {
      // SaveCorruptFatal throws and doesn't close the file itself, so it is closed first.
      Close(p, 1);
      SaveCorruptFatal(p);
    }
    std::string line = ReadLine(p, 1);
    // Only the length is tested here; the ranges and the check sum wait until LoadSavedGame reads
    // the slot.
    if (line.size() != static_cast<std::size_t>(kRecordLength) && line.size() != 1) {
      Close(p, 1);
      SaveCorruptFatal(p);
    }
    p.slotSummary[static_cast<std::size_t>(slot)].saveLine = line;
  }
  Close(p, 1);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    SlotSummary& summary = p.slotSummary[static_cast<std::size_t>(slot)];
    if (summary.saveLine.size() == 1) {
      // The line is passed by value, so it is copied before the summary holding it is replaced.
      summary = EmptySlotSummary(p, summary.saveLine);
    } else {
      summary.captionColour = kUsedCaptionColour;
      summary.hardMark = summary.saveLine.substr(kDifficultyPos - 1, 1);
      summary.caption = CompletionCaption(p, summary.saveLine);
    }
  }
}

SlotSummary EmptySlotSummary(const Program& p, std::string saveLine) {
  return {std::move(saveLine), Say(p, "Empty.", "Vacío."), kEmptyCaptionColour, ""};
}

// Four flag digits for one capital hex digit. Whatever isn't 0-9 or A-E gives "1111": that covers
// F, but also an empty or lower-case digit.
std::string HexDigitToBits(std::string_view digit) {
  static constexpr const char* kBits[] = {"0000", "0001", "0010", "0011", "0100",
                                          "0101", "0110", "0111", "1000", "1001",
                                          "1010", "1011", "1100", "1101", "1110"};
  if (digit.size() == 1) {
    const char d = digit[0];
    if (d >= '0' && d <= '9') return kBits[d - '0'];
    if (d >= 'A' && d <= 'E') return kBits[10 + (d - 'A')];
  }
  return "1111";
}

// Each character's code becomes two hex digits, then eight bits, of which the top one is dropped:
// code 193 is C1, 11000001, and yields 1000001. A full record gives 322 digits; one shorter than
// 46 characters gives fewer, so callers that index the digits must test the length first.
std::string DecodeFlagBits(std::string_view record) {
  std::string digits;
  digits.reserve(kFlagDigits);
  const std::size_t chars = std::min<std::size_t>(record.size(), kFlagChars);
  for (std::size_t i = 0; i < chars; ++i) {
    const int s = static_cast<unsigned char>(record[i]) + kBitOffset;
    char hex[16];
    // The hex digits must be capitals, as HexDigitToBits would read a lower-case one as "1111".
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(s));
    const std::string_view h(hex);
    const std::string b = HexDigitToBits(h.substr(0, 1)) + HexDigitToBits(h.substr(1, 1));
    digits += b.substr(1, 7);
  }
  return digits;
}

// Shows the message, waits for a key and leaves by throwing ProgramEnd, so no caller goes on with
// a bad record.
void SaveCorruptFatal(Program& p) {
  SetTextMode(p);
  PrintLine(p, Say(p, "An error occured while loading KELD-SAV.DAT",
                   "Ha ocurrido un error al cargar KELD-SAV.DAT"));
  PrintLine(p, Say(p, "Save file appears to be corrupt. Delete it and try again.",
                   "Dicho archivo parece estar dañado. Elimínelo y vuelva a iniciar."));
  PrintLine(p);
  PrintLine(p, Say(p, "Press any key to quit.", "Presione cualquier tecla para salir."));
  // Drops keys already waiting, which would otherwise dismiss the message before it is read.
  FlushKeys(p);
  while (PollKey(p).empty()) {
  }
  throw ProgramEnd{ProgramEnd::Kind::Finished, "corrupt save file"};
}

// The one-character lines are what BuildSlotSummaries takes for empty slots.
void WriteEmptySaveFile(Program& p) {
  OpenForOutput(p, kSaveFileName, 1);
  for (int slot = 1; slot <= kSlotCount; ++slot) WriteLine(p, 1, "E");
  Close(p, 1);
}

// Reads from the top and keeps the last line read, the one numbered menuChoice. Its length is left
// to the caller to test; a menuChoice below 1 reads nothing and returns an empty string, which
// LoadSavedGame refuses by its length.
std::string ReadOpenedSlotLine(Program& p) {
  OpenForInput(p, kSaveFileName, 1);
  std::string line;
  for (int n = 1; n <= p.menuChoice; ++n) {
    if (AtEnd(p, 1)) {
      Close(p, 1);
      SaveCorruptFatal(p);
    }
    line = ReadLine(p, 1);
  }
  Close(p, 1);
  return line;
}

}  // namespace qm
