// Loading a saved game: the record of slot menuChoice read from the save file again, every field
// tested against its range, the check sum compared, and the game state filled. A record that
// fails a test ends on the corrupt-file screen, so it never reaches the game module.
#include "saves/load.h"

#include <string>

#include "game/helpers.h"
#include "platform/files.h"
#include "saves/save_file.h"

namespace qm {
namespace {

// The record's one-character number at a position (from 1): its code less the offset.
int NumberAt(const std::string& record, int position, int offset) {
  return static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]) - offset;
}

// The number at a position, refused when outside lowest-highest.
int FieldAt(Program& p, const std::string& record, int position, int lowest, int highest,
            int offset = kNumberOffset) {
  const int value = NumberAt(record, position, offset);
  if (value < lowest || value > highest) SaveCorruptFatal(p);
  return value;
}

// The stored check sum: the decimal number its digits make, read as the era's VAL read a
// number: blanks are skipped, leading zeros ignored, and reading stops at any other character.
long StoredCheckSum(const std::string& record) {
  long sum = 0;
  for (int i = 0; i < kCheckSumDigits; ++i) {
    const char c = record[static_cast<std::size_t>(kCheckSumPos - 1 + i)];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    sum = sum * 10 + (c - '0');
  }
  return sum;
}

}  // namespace

void LoadSavedGame(Program& p) {
  GameState& g = p.game;
  SetColor(p, 7);
  ClearScreen(p);
  if (!FileExists(p, kSaveFileName)) WriteEmptySaveFile(p);
  std::string record = ReadOpenedSlotLine(p);
  if (record.size() != static_cast<std::size_t>(kRecordLength)) SaveCorruptFatal(p);

  const char last = record[kDifficultyPos - 1];
  g.difficulty = static_cast<std::int16_t>(last >= '0' && last <= '9' ? last - '0' : 0);
  record.resize(kRecordLength - 1);

  const std::string bits = DecodeFlagBits(record);
  long total = 0;
  for (int i = 0; i < 320; ++i) {
    g.progressFlags[static_cast<std::size_t>(i)] = bits[static_cast<std::size_t>(i)] == '1';
    total += g.progressFlags[static_cast<std::size_t>(i)];
  }
  const int lowBit = bits[320] == '1' ? 1 : 0;

  for (int i = 0; i < 5; ++i) {
    g.tallies[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(FieldAt(p, record, 47 + i, 0, 99));
    total += g.tallies[static_cast<std::size_t>(i)];
  }

  g.valueA = static_cast<std::int16_t>(FieldAt(p, record, 52, 1, 100));
  g.valueB = static_cast<std::int16_t>(FieldAt(p, record, 53, 1, 20, kSmallNumberOffset));
  g.valueC = static_cast<std::int16_t>(FieldAt(p, record, 54, 1, 11, kSmallNumberOffset));
  g.valueD = static_cast<std::int16_t>(FieldAt(p, record, 55, 0, 99));
  total += g.valueA + g.valueB + g.valueC + g.valueD;

  const int d1 = FieldAt(p, record, 56, 0, 99);
  total += d1;
  const int d2 = FieldAt(p, record, 57, 0, 99);
  total += d2;
  const int d3 = FieldAt(p, record, 58, 0, 99);
  total += d3;
  g.amount = static_cast<float>(d1 * 10000L + d2 * 100L + d3);

  const int half = FieldAt(p, record, 59, 0, 120);
  g.wideValue = static_cast<std::int16_t>(2 * half + lowBit);
  g.randomPick = static_cast<std::int16_t>(FieldAt(p, record, 60, 1, 100));
  total += g.wideValue + g.randomPick;

  const int codeHigh = FieldAt(p, record, 61, 12, 98);
  total += codeHigh;
  const int codeLow = FieldAt(p, record, 62, 12, 98);
  total += codeLow;
  g.digitCode = static_cast<std::int16_t>(codeHigh * 100 + codeLow);

  g.digitOrder.clear();
  for (int i = 0; i < 4; ++i) {
    const int group = FieldAt(p, record, 63 + i, 12, 87);
    total += group;
    g.digitOrder += IntToStr(group);
  }

  g.mapCode = record.substr(kMapCodePos - 1, 1);
  const int mapCode = static_cast<unsigned char>(g.mapCode[0]);
  total += mapCode;
  if (mapCode < 65) SaveCorruptFatal(p);

  if (StoredCheckSum(record) != total) SaveCorruptFatal(p);
  g.entryValue = 40;
}

}  // namespace qm
