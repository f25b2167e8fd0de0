// The save record's format, described once: the loader (LoadSavedGame) and the writer of records
// (ComposeSaveRecord) both go through this table, so they cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/program.h"

namespace qm {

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

// A field of one-character numbers: width characters from position (counted from 1), each the
// character whose code is its number plus the offset, each number within lowest-highest.
struct RecordField {
  std::string_view name;  // the value of the game state it holds
  int position;
  int width;
  int offset;
  int lowest;
  int highest;
};

// The fields between the flag characters and the check sum, in the order of the record.
enum RecordFieldIndex : std::size_t {
  kTalliesField,
  kValueAField,
  kValueBField,
  kValueCField,
  kValueDField,
  kAmountField,
  kWideHalfField,
  kRandomPickField,
  kDigitCodeField,
  kDigitOrderField,
  kMapCodeField,
  kRecordFieldCount,
};

inline constexpr std::array<RecordField, kRecordFieldCount> kRecordFields{{
    {"tallies", 47, 5, kNumberOffset, 0, 99},
    {"valueA", 52, 1, kNumberOffset, 1, 100},
    {"valueB", 53, 1, kSmallNumberOffset, 1, 20},
    {"valueC", 54, 1, kSmallNumberOffset, 1, 11},
    {"valueD", 55, 1, kNumberOffset, 0, 99},
    {"amount", 56, 3, kNumberOffset, 0, 99},           // its ten-thousands, hundreds and ones
    {"wideValue half", 59, 1, kNumberOffset, 0, 120},  // its low bit is flag digit 321
    {"randomPick", 60, 1, kNumberOffset, 1, 100},
    {"digitCode group", 61, 2, kNumberOffset, 12, 98},   // its two pairs of digits
    {"digitOrder group", 63, 4, kNumberOffset, 12, 87},  // its four pairs of digits
    {"mapCode", kMapCodePos, 1, 0, 65, 255},             // the character itself
}};

inline constexpr int kMostFieldWidth = 5;

constexpr bool FieldsFollowEachOther() {
  int next = kFlagChars + 1;
  for (const RecordField& f : kRecordFields) {
    if (f.position != next || f.width < 1 || f.width > kMostFieldWidth) return false;
    next += f.width;
  }
  return next == kCheckSumPos && kCheckSumPos + kCheckSumDigits == kDifficultyPos &&
         kDifficultyPos == kRecordLength;
}
static_assert(FieldsFollowEachOther(), "the record's fields fill positions 47-67 in order");

// The numbers of every field, as the record stores them.
using RecordNumbers = std::array<std::array<int, kMostFieldWidth>, kRecordFieldCount>;

// The numbers a game state's fields hold (the state's values already within their ranges).
RecordNumbers NumbersOfState(const GameState& g);
// The game state's values from the numbers of the fields; lowBit is flag digit 321.
void SetStateFromNumbers(GameState& g, const RecordNumbers& numbers, int lowBit);
// The check sum of a game state: its progress flags, the numbers of every field but the half of
// wideValue, and wideValue itself.
long RecordCheckSum(const GameState& g);

}  // namespace qm
