// The writer of save records: each field encoded as the loader decodes it, the check sum over
// the same values, and every value refused outside its field's range.
#include "saves/record.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "saves/record_format.h"

namespace qm {
namespace {

int Checked(const char* field, long value, long lowest, long highest) {
  if (value < lowest || value > highest) {
    throw std::invalid_argument(std::string(field) + " " + std::to_string(value) + " is outside " +
                                std::to_string(lowest) + "-" + std::to_string(highest));
  }
  return static_cast<int>(value);
}

// A one-character number: the character whose code is the value plus the offset.
char Encoded(int value, int offset) {
  return static_cast<char>(static_cast<unsigned char>(value + offset));
}

}  // namespace

std::string ComposeSaveRecord(const GameState& state) {
  // The values the fields do not check one by one.
  const int wide = Checked("wideValue", state.wideValue, 0, 241);
  for (const std::int16_t flag : state.progressFlags) Checked("progressFlags", flag, 0, 1);
  if (!(state.amount >= 0 && state.amount <= 999999 && std::floor(state.amount) == state.amount)) {
    throw std::invalid_argument("amount " + std::to_string(state.amount) +
                                " is not a whole number 0-999999");
  }
  Checked("digitCode", state.digitCode, 1212, 9898);
  if (state.digitOrder.size() != 8 ||
      state.digitOrder.find_first_not_of("0123456789") != std::string::npos) {
    throw std::invalid_argument("digitOrder \"" + state.digitOrder + "\" is not eight digits");
  }
  if (state.mapCode.size() != 1) {
    throw std::invalid_argument("mapCode \"" + state.mapCode + "\" is not one character");
  }
  if (state.mapCode[0] == '\x7f') throw std::invalid_argument("mapCode 127 is not printable");
  const int difficulty = Checked("difficulty", state.difficulty, 0, 9);

  std::string record;
  record.reserve(kRecordLength);
  // Flag digits 1-320 are the progress flags, 321 the low bit of wideValue, 322 unused (0).
  std::string digits;
  for (const std::int16_t flag : state.progressFlags) digits += flag ? '1' : '0';
  digits += (wide & 1) ? '1' : '0';
  digits += '0';
  for (int c = 0; c < kFlagChars; ++c) {
    int pattern = 0;
    for (int b = 0; b < 7; ++b)
      pattern = pattern * 2 + (digits[static_cast<std::size_t>(c * 7 + b)] - '0');
    record += static_cast<char>(static_cast<unsigned char>(128 + pattern - kBitOffset));
  }

  // Every field's numbers in the order of the record, each refused outside its range.
  const RecordNumbers numbers = NumbersOfState(state);
  for (std::size_t f = 0; f < kRecordFields.size(); ++f) {
    const RecordField& field = kRecordFields[f];
    for (int i = 0; i < field.width; ++i) {
      const int n = numbers[f][static_cast<std::size_t>(i)];
      record += Encoded(Checked(field.name.data(), n, field.lowest, field.highest), field.offset);
    }
  }

  char sum[8];
  std::snprintf(sum, sizeof sum, "%05ld", RecordCheckSum(state));
  record += sum;
  record += static_cast<char>('0' + difficulty);
  return record;
}

}  // namespace qm
