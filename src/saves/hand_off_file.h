// The hand-off file "KELD.SWP", described once: the front end writes it before it starts a map
// module, a map module reads it when it starts and writes it again before it starts another.
// 341 lines, one value a line, each ended by CR LF; numbers in plain decimal (a minus sign before
// a negative one, no blanks).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/program.h"
#include "saves/record_format.h"

namespace qm {

inline constexpr const char* kHandOffFileName = "KELD.SWP";
inline constexpr int kHandOffLineCount = 341;

// What one run of lines holds: `count` lines from `firstLine` (counted from 1), each a number
// from lowest to highest unless the kind says otherwise. The ranges are those a save record can
// carry (record_format.h), so that a state read from the file can always be saved again.
struct HandOffField {
  enum class Kind { Number, DigitPairs, Character };
  int firstLine;
  int count;
  std::string_view name;
  Kind kind;
  long lowest;
  long highest;
};

inline constexpr const RecordField& Field(RecordFieldIndex i) {
  return kRecordFields[i];
}

inline constexpr std::array<HandOffField, 18> kHandOffFields{{
    {1, 320, "progress flag", HandOffField::Kind::Number, 0, 1},
    {321, 5, "tally", HandOffField::Kind::Number, Field(kTalliesField).lowest,
     Field(kTalliesField).highest},
    {326, 1, "language", HandOffField::Kind::Number, 1, 2},
    {327, 1, "save slot", HandOffField::Kind::Number, 1, 5},
    {328, 1, "valueA", HandOffField::Kind::Number, Field(kValueAField).lowest,
     Field(kValueAField).highest},
    {329, 1, "valueB", HandOffField::Kind::Number, Field(kValueBField).lowest,
     Field(kValueBField).highest},
    {330, 1, "valueC", HandOffField::Kind::Number, Field(kValueCField).lowest,
     Field(kValueCField).highest},
    {331, 1, "valueD", HandOffField::Kind::Number, Field(kValueDField).lowest,
     Field(kValueDField).highest},
    // Three base-100 digits in the record.
    {332, 1, "amount", HandOffField::Kind::Number, 0, Field(kAmountField).highest * 10101L},
    // Its half in the record, its low bit a flag digit.
    {333, 1, "wideValue", HandOffField::Kind::Number, 0, Field(kWideHalfField).highest * 2 + 1},
    {334, 1, "randomPick", HandOffField::Kind::Number, Field(kRandomPickField).lowest,
     Field(kRandomPickField).highest},
    // Two pairs of digits, eight digits in four pairs: each pair within the field's range.
    {335, 1, "digitCode", HandOffField::Kind::DigitPairs, Field(kDigitCodeField).lowest,
     Field(kDigitCodeField).highest},
    {336, 1, "digitOrder", HandOffField::Kind::DigitPairs, Field(kDigitOrderField).lowest,
     Field(kDigitOrderField).highest},
    {337, 1, "mapCode", HandOffField::Kind::Character, Field(kMapCodeField).lowest,
     Field(kMapCodeField).highest},
    {338, 1, "constant", HandOffField::Kind::Number, 0, 0},
    {339, 1, "constant", HandOffField::Kind::Number, 2, 2},
    {340, 1, "entryValue", HandOffField::Kind::Number, 40, 40},
    {341, 1, "difficulty", HandOffField::Kind::Number, 0, 9},  // position 73 of a record
}};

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
