// The writer of save records: each field encoded as the loader decodes it, the check sum over
// the same values, and every value refused outside its field's range.
#include "saves/record.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "saves/save_file.h"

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
char Encoded(int value, int offset = kNumberOffset) {
  return static_cast<char>(static_cast<unsigned char>(value + offset));
}

}  // namespace

std::string ComposeSaveRecord(const GameState& state) {
  std::string record;
  record.reserve(kRecordLength);
  long total = 0;

  // Flag digits 1-320 are the progress flags, 321 the low bit of wideValue, 322 unused (0).
  const int wide = Checked("wideValue", state.wideValue, 0, 241);
  std::string digits;
  for (std::size_t i = 0; i < state.progressFlags.size(); ++i) {
    const int flag = Checked("progressFlags", state.progressFlags[i], 0, 1);
    digits += flag ? '1' : '0';
    total += flag;
  }
  digits += (wide & 1) ? '1' : '0';
  digits += '0';
  for (int c = 0; c < kFlagChars; ++c) {
    int pattern = 0;
    for (int b = 0; b < 7; ++b)
      pattern = pattern * 2 + (digits[static_cast<std::size_t>(c * 7 + b)] - '0');
    record += static_cast<char>(static_cast<unsigned char>(128 + pattern - kBitOffset));
  }

  for (const std::int16_t tally : state.tallies) {
    record += Encoded(Checked("tallies", tally, 0, 99));
    total += tally;
  }
  record += Encoded(Checked("valueA", state.valueA, 1, 100));
  record += Encoded(Checked("valueB", state.valueB, 1, 20), kSmallNumberOffset);
  record += Encoded(Checked("valueC", state.valueC, 1, 11), kSmallNumberOffset);
  record += Encoded(Checked("valueD", state.valueD, 0, 99));
  total += state.valueA + state.valueB + state.valueC + state.valueD;

  if (!(state.amount >= 0 && state.amount <= 999999 && std::floor(state.amount) == state.amount)) {
    throw std::invalid_argument("amount " + std::to_string(state.amount) +
                                " is not a whole number 0-999999");
  }
  const long amount = std::lround(state.amount);
  for (const long digit : {amount / 10000, amount / 100 % 100, amount % 100}) {
    record += Encoded(static_cast<int>(digit));
    total += digit;
  }

  record += Encoded(wide / 2);
  record += Encoded(Checked("randomPick", state.randomPick, 1, 100));
  total += wide + state.randomPick;

  Checked("digitCode", state.digitCode, 1212, 9898);
  for (const int group : {state.digitCode / 100, state.digitCode % 100}) {
    record += Encoded(Checked("digitCode group", group, 12, 98));
    total += group;
  }

  if (state.digitOrder.size() != 8 ||
      state.digitOrder.find_first_not_of("0123456789") != std::string::npos) {
    throw std::invalid_argument("digitOrder \"" + state.digitOrder + "\" is not eight digits");
  }
  for (std::size_t i = 0; i < 8; i += 2) {
    const int group = std::stoi(state.digitOrder.substr(i, 2));
    record += Encoded(Checked("digitOrder group", group, 12, 87));
    total += group;
  }

  if (state.mapCode.size() != 1) {
    throw std::invalid_argument("mapCode \"" + state.mapCode + "\" is not one character");
  }
  const int mapCode = static_cast<unsigned char>(state.mapCode[0]);
  if (mapCode == 127) throw std::invalid_argument("mapCode 127 is not printable");
  Checked("mapCode", mapCode, 65, 255);
  record += state.mapCode;
  total += mapCode;

  char sum[8];
  std::snprintf(sum, sizeof sum, "%05ld", total);
  record += sum;
  record += static_cast<char>('0' + Checked("difficulty", state.difficulty, 0, 9));
  return record;
}

}  // namespace qm
