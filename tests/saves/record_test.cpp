// The writer of save records against the loader: what it writes loads back equal, every
// character it writes is printable, and it refuses every value outside its field's range.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "saves/load.h"
#include "saves/record.h"
#include "saves/record_format.h"
#include "saves/save_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::record_test {
namespace {
using test::SampleState;
using test::SaveFileOf;
using test::TestProgram;

// A state drawn at random within every range the record can hold: each field's numbers from the
// record's own table, the flags at a density drawn for the state.
GameState RandomState(std::mt19937& rng) {
  // Both bounds are inclusive. The generator is captured by reference, so each draw moves the
  // caller's sequence on and the next state differs.
  auto pick = [&rng](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(rng);
  };
  RecordNumbers numbers{};
  for (std::size_t f = 0; f < kRecordFields.size(); ++f)
    for (int i = 0; i < kRecordFields[f].width; ++i)
      numbers[f][static_cast<std::size_t>(i)] =
          pick(kRecordFields[f].lowest, kRecordFields[f].highest);
  // The map code is a printable character: 127 is not one.
  if (numbers[kMapCodeField][0] == 127) numbers[kMapCodeField][0] = pick(128, 255);
  GameState s;
  SetStateFromNumbers(s, numbers, pick(0, 1));
  // The density is drawn once for each state because a fixed chance per flag would almost never
  // give a state with few or nearly all of its flags set. At 0 no draw from 1 to 100 is low
  // enough, at 100 each one is.
  const int density = pick(0, 100);  // from no flags to all of them
  for (auto& flag : s.progressFlags) flag = static_cast<std::int16_t>(pick(1, 100) <= density);
  // The record has no position for this field, and loading sets it to 40. Another value here would
  // break the comparison of whole states.
  s.entryValue = 40;
  s.difficulty = static_cast<std::int16_t>(pick(0, 9));  // position 73, a digit
  return s;
}

// Loads the record from the slot of a save file that holds it, the other slots empty.
GameState Loaded(TestProgram& t, const std::string& record, int slot) {
  // Slots count from 1 and the vector from 0, so slot must lie in 1 to 5.
  std::vector<std::string> lines(5, "E");
  lines[static_cast<std::size_t>(slot - 1)] = record;
  t.folder.write(kSaveFileName, SaveFileOf(lines));
  // The game is reset before loading, so that a field the loader left alone could not pass by
  // keeping its value from the round before.
  t.program.game = GameState{};
  t.program.menuChoice = slot;
  const RunResult r = t.run(LoadSavedGame);
  // These are EXPECT checks because the ASSERT macros return without a value and cannot stand in a
  // function that returns a GameState.
  EXPECT_FALSE(r.platformError) << r.detail;
  EXPECT_EQ(r.detail, "") << "the record was refused";
  return t.program.game;
}

void ExpectPrintable(const std::string& record) {
  ASSERT_EQ(record.size(), 73u);
  for (std::size_t i = 0; i < record.size(); ++i) {
    // Without the cast, a character from code 128 up would be negative where char is signed, and
    // would fail the test for 32.
    const int code = static_cast<unsigned char>(record[i]);
    EXPECT_TRUE(code >= 32 && code != 127) << "position " << i + 1 << " holds code " << code;
  }
}

TEST(SaveRecord, RandomStatesWrittenAndLoadedComeBackEqualAndPrintable) {
  // The fixed seed repeats the same states on each run with the same standard library, so a
  // failure can be reproduced from its state number.
  std::mt19937 rng(20240611);
  TestProgram t;
  for (int n = 0; n < 2000; ++n) {
    const GameState state = RandomState(rng);
    const std::string record = ComposeSaveRecord(state);
    ExpectPrintable(record);
    // The slot goes round with n: 0 gives slot 1, 4 gives slot 5, and 5 gives slot 1 again.
    const GameState back = Loaded(t, record, 1 + n % 5);
    ASSERT_EQ(back, state) << "state " << n;
  }
}

TEST(SaveRecord, ExtremeStatesComeBackEqualAndPrintable) {
  GameState low = SampleState();
  low.progressFlags.fill(0);
  low.tallies.fill(0);
  low.valueA = 1, low.valueB = 1, low.valueC = 1, low.valueD = 0, low.amount = 0;
  // Codes and orders are tested in groups of two digits, so their lowest values repeat the lowest
  // group, 12. The highest groups differ: 98 in digitCode and 87 in digitOrder.
  low.wideValue = 0, low.randomPick = 1, low.digitCode = 1212, low.digitOrder = "12121212";
  low.mapCode = "A";
  GameState high = SampleState();
  high.progressFlags.fill(1);
  high.tallies.fill(99);
  high.valueA = 100, high.valueB = 20, high.valueC = 11, high.valueD = 99, high.amount = 999999;
  high.wideValue = 241, high.randomPick = 100, high.digitCode = 9898, high.digitOrder = "87878787";
  high.mapCode = "\xFF";
  high.difficulty = 9;
  TestProgram t;
  for (const GameState& state : {low, high}) {
    const std::string record = ComposeSaveRecord(state);
    ExpectPrintable(record);
    EXPECT_EQ(Loaded(t, record, 3), state);
  }
  // The largest total fits the five digits of the check sum.
  EXPECT_EQ(ComposeSaveRecord(high).substr(67, 5), "02482");
}

TEST(SaveRecord, RefusesEveryValueOutsideItsRange) {
  struct Case {
    const char* what;
    void (*change)(GameState&);
  };
  // Each case changes one field of a valid state, so only that field can cause the refusal. Some
  // values pass a test of the whole number and fail only by group: 3411 lies between 1212 and
  // 9898, but its second group, 11, is below 12.
  const Case cases[] = {
      {"flag 2", [](GameState& s) { s.progressFlags[5] = 2; }},
      {"flag -1", [](GameState& s) { s.progressFlags[319] = -1; }},
      {"tally -1", [](GameState& s) { s.tallies[0] = -1; }},
      {"tally 100", [](GameState& s) { s.tallies[4] = 100; }},
      {"valueA 0", [](GameState& s) { s.valueA = 0; }},
      {"valueA 101", [](GameState& s) { s.valueA = 101; }},
      {"valueB 0", [](GameState& s) { s.valueB = 0; }},
      {"valueB 21", [](GameState& s) { s.valueB = 21; }},
      {"valueC 0", [](GameState& s) { s.valueC = 0; }},
      {"valueC 12", [](GameState& s) { s.valueC = 12; }},
      {"valueD -1", [](GameState& s) { s.valueD = -1; }},
      {"valueD 100", [](GameState& s) { s.valueD = 100; }},
      {"amount -1", [](GameState& s) { s.amount = -1; }},
      {"amount 1000000", [](GameState& s) { s.amount = 1000000; }},
      {"amount 2.5", [](GameState& s) { s.amount = 2.5f; }},
      {"wideValue -1", [](GameState& s) { s.wideValue = -1; }},
      {"wideValue 242", [](GameState& s) { s.wideValue = 242; }},
      {"randomPick 0", [](GameState& s) { s.randomPick = 0; }},
      {"randomPick 101", [](GameState& s) { s.randomPick = 101; }},
      {"digitCode 1211", [](GameState& s) { s.digitCode = 1211; }},
      {"digitCode 9899", [](GameState& s) { s.digitCode = 9899; }},
      {"digitCode group 11", [](GameState& s) { s.digitCode = 3411; }},
      {"digitCode group 99", [](GameState& s) { s.digitCode = 3499; }},
      {"digitOrder group 11", [](GameState& s) { s.digitOrder = "12341178"; }},
      {"digitOrder group 88", [](GameState& s) { s.digitOrder = "88345678"; }},
      {"digitOrder of 7", [](GameState& s) { s.digitOrder = "1234567"; }},
      {"digitOrder not digits", [](GameState& s) { s.digitOrder = "12 45678"; }},
      {"mapCode 64", [](GameState& s) { s.mapCode = "@"; }},
      {"mapCode 127", [](GameState& s) { s.mapCode = "\x7F"; }},
      {"mapCode empty", [](GameState& s) { s.mapCode = ""; }},
      {"mapCode of two", [](GameState& s) { s.mapCode = "MA"; }},
      {"difficulty -1", [](GameState& s) { s.difficulty = -1; }},
      {"difficulty 10", [](GameState& s) { s.difficulty = 10; }},
  };
  // The unchanged sample must be accepted first, otherwise the cases below could throw for a
  // reason that has nothing to do with their change.
  ASSERT_NO_THROW(ComposeSaveRecord(SampleState()));
  for (const Case& c : cases) {
    GameState s = SampleState();
    c.change(s);
    EXPECT_THROW(ComposeSaveRecord(s), std::invalid_argument) << c.what;
  }
}

}  // namespace
}  // namespace qm::record_test
