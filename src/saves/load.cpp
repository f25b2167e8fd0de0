// Loading a saved game: the record of slot menuChoice read from the save file again, every field
// tested against its range, the check sum compared, and the game state filled. A record that
// fails a test ends on the corrupt-file screen, so it never reaches the game module.
#include "saves/load.h"

#include <string>

#include "core/helpers.h"
#include "platform/files.h"
#include "saves/record_format.h"
#include "saves/save_file.h"

namespace qm {
namespace {

// The record's one-character number at a position (from 1): its code less the offset.
int NumberAt(const std::string& record, int position, int offset) {
  return static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]) - offset;
}

// Number i of a field, refused when outside the field's range.
int FieldNumber(Program& p, const std::string& record, const RecordField& field, int i) {
  const int value = NumberAt(record, field.position + i, field.offset);
  if (value < field.lowest || value > field.highest) SaveCorruptFatal(p);
  return value;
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
  for (int i = 0; i < 320; ++i)
    g.progressFlags[static_cast<std::size_t>(i)] = bits[static_cast<std::size_t>(i)] == '1';
  const int lowBit = bits[320] == '1' ? 1 : 0;

  // Every field's numbers in the order of the record, each refused outside its range.
  RecordNumbers numbers{};
  for (std::size_t f = 0; f < kRecordFields.size(); ++f) {
    const RecordField& field = kRecordFields[f];
    for (int i = 0; i < field.width; ++i)
      numbers[f][static_cast<std::size_t>(i)] = FieldNumber(p, record, field, i);
  }
  SetStateFromNumbers(g, numbers, lowBit);

  // The stored check sum is read as the era's VAL reads a number.
  const long stored = Val(std::string_view(record).substr(kCheckSumPos - 1, kCheckSumDigits));
  if (stored != RecordCheckSum(g)) SaveCorruptFatal(p);
  g.entryValue = 40;
}

}  // namespace qm
