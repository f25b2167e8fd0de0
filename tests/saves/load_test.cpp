// Loading a saved game: the layout of the record, every range test at its bounds, the check sum,
// and the damaged files that end on the corrupt-file screen.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "saves/load.h"
#include "saves/save_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::load_test {
namespace {
using test::SampleState;
using test::SaveFileOf;
using test::TestProgram;
using test::WithCodeAt;
using test::WithSumMovedBy;

// The key that leaves the corrupt-file screen arrives a moment after the screen is shown.
constexpr const char* kQuitLater = "wait 0.05\nkey Enter\nwait 1";

struct Outcome {
  RunResult result;
  GameState game;
  std::string grid;
  bool refused() const { return result.detail == "corrupt save file"; }
};

Outcome LoadSlot(const std::string& saveFile, int slot, int language = 1) {
  TestProgram t(kQuitLater, 1, language);
  t.folder.write(kSaveFileName, saveFile);
  t.program.menuChoice = slot;
  Outcome o;
  o.result = t.run(LoadSavedGame);
  EXPECT_FALSE(o.result.platformError) << o.result.detail;
  o.game = t.program.game;
  o.grid = t.program.display.screen.gridUtf8();
  return o;
}

Outcome LoadRecord(const std::string& record) {
  return LoadSlot(SaveFileOf({"E", record, "E", "E", "E"}), 2);
}

// A record put together by hand, position by position, as the save file's format lays it out.
TEST(LoadSavedGame, DecodesARecordPositionByPosition) {
  std::string r;
  // Flag characters: 128 + seven flag digits. Character 1 sets flags 0 and 6, character 2 flag 7,
  // character 46 holds flag digits 316-322: flag 319 and digit 321 (the low bit of wideValue).
  r += static_cast<char>(128 + 0b1000001);
  r += static_cast<char>(128 + 0b1000000);
  r += std::string(43, static_cast<char>(128));
  r += static_cast<char>(128 + 0b0000110);
  for (int tally : {0, 1, 2, 98, 99}) r += static_cast<char>(128 + tally);
  r += static_cast<char>(128 + 100);                               // valueA
  r += 'T';                                                        // valueB 20
  r += 'K';                                                        // valueC 11
  r += static_cast<char>(128 + 7);                                 // valueD
  for (int d : {12, 34, 56}) r += static_cast<char>(128 + d);      // amount 123456
  r += static_cast<char>(128 + 120);                               // wideValue 2 * 120 + 1
  r += static_cast<char>(128 + 1);                                 // randomPick
  for (int g : {98, 12}) r += static_cast<char>(128 + g);          // digitCode 9812
  for (int g : {87, 65, 43, 21}) r += static_cast<char>(128 + g);  // digitOrder
  r += 'Z';
  const int sum = 4 + (0 + 1 + 2 + 98 + 99) + (100 + 20 + 11 + 7) + (12 + 34 + 56) + (241 + 1) +
                  (98 + 12) + (87 + 65 + 43 + 21) + 'Z';
  r += "0" + std::to_string(sum) + "3";
  ASSERT_EQ(r.size(), 73u);

  const Outcome o = LoadRecord(r);
  ASSERT_FALSE(o.refused());
  GameState expected;
  for (int i : {0, 6, 7, 319}) expected.progressFlags[static_cast<std::size_t>(i)] = 1;
  expected.tallies = {0, 1, 2, 98, 99};
  expected.valueA = 100;
  expected.valueB = 20;
  expected.valueC = 11;
  expected.valueD = 7;
  expected.amount = 123456;
  expected.wideValue = 241;
  expected.randomPick = 1;
  expected.digitCode = 9812;
  expected.digitOrder = "87654321";
  expected.mapCode = "Z";
  expected.entryValue = 40;
  expected.difficulty = 3;
  EXPECT_EQ(o.game, expected);
}

// Each field's range: the bounds load, one step past them is refused even with the check sum
// made to match.
TEST(LoadSavedGame, RefusesEachRangeAtItsBounds) {
  struct Field {
    int first, last;  // positions
    int lowest, highest, offset;
    int weight = 1;  // what one step of the character adds to the check sum
  };
  const Field fields[] = {
      {47, 51, 0, 99, kNumberOffset},      {52, 52, 1, 100, kNumberOffset},
      {53, 53, 1, 20, kSmallNumberOffset}, {54, 54, 1, 11, kSmallNumberOffset},
      {55, 55, 0, 99, kNumberOffset},      {56, 58, 0, 99, kNumberOffset},
      {59, 59, 0, 120, kNumberOffset, 2},  {60, 60, 1, 100, kNumberOffset},
      {61, 62, 12, 98, kNumberOffset},     {63, 66, 12, 87, kNumberOffset},
  };
  const std::string record = ComposeSaveRecord(SampleState());
  ASSERT_FALSE(LoadRecord(record).refused());
  for (const Field& f : fields) {
    for (int pos = f.first; pos <= f.last; ++pos) {
      for (int value : {f.lowest, f.highest}) {
        const Outcome o = LoadRecord(WithCodeAt(record, pos, value + f.offset, f.weight));
        EXPECT_FALSE(o.refused()) << "position " << pos << " value " << value;
      }
      for (int value : {f.lowest - 1, f.highest + 1}) {
        const Outcome o = LoadRecord(WithCodeAt(record, pos, value + f.offset, f.weight));
        EXPECT_TRUE(o.refused()) << "position " << pos << " value " << value;
      }
    }
  }
}

TEST(LoadSavedGame, ValueBOfZeroOrTwentyOneIsRefusedThoughTheSumMatches) {
  const std::string record = ComposeSaveRecord(SampleState());  // valueB 9
  for (int value : {0, 21}) {
    EXPECT_TRUE(LoadRecord(WithCodeAt(record, 53, kSmallNumberOffset + value)).refused()) << value;
  }
}

TEST(LoadSavedGame, MapCodeFromCode65UpIsAccepted) {
  const std::string record = ComposeSaveRecord(SampleState());  // map code "M"
  const Outcome lower = LoadRecord(WithCodeAt(record, 67, 'a'));
  ASSERT_FALSE(lower.refused());
  EXPECT_EQ(lower.game.mapCode, "a");
  EXPECT_FALSE(LoadRecord(WithCodeAt(record, 67, 65)).refused());
  EXPECT_TRUE(LoadRecord(WithCodeAt(record, 67, 64)).refused());
}

// A character changed to another value within its field's range is caught by the check sum.
TEST(LoadSavedGame, TheCheckSumCatchesAnyChangedCharacter) {
  const std::string record = ComposeSaveRecord(SampleState());
  for (int pos = 47; pos <= 67; ++pos) {
    std::string changed = record;
    ++changed[static_cast<std::size_t>(pos - 1)];  // every field of the sample has room above
    EXPECT_TRUE(LoadRecord(changed).refused()) << "position " << pos;
    // Within range indeed: with the sum made to match, the change loads.
    EXPECT_FALSE(LoadRecord(WithSumMovedBy(changed, pos == 59 ? 2 : 1)).refused()) << pos;
  }
  std::string flagAdded = record;
  flagAdded[1] = static_cast<char>(flagAdded[1] | 1);  // sets flag 13 (flag digit 14)
  EXPECT_TRUE(LoadRecord(flagAdded).refused());
  EXPECT_TRUE(LoadRecord(WithSumMovedBy(record, 1)).refused());
  EXPECT_TRUE(LoadRecord(WithSumMovedBy(record, -1)).refused());
  // Position 73 is not covered.
  std::string hard = record;
  hard[72] = '1';
  EXPECT_FALSE(LoadRecord(hard).refused());
}

TEST(LoadSavedGame, Position73GivesTheDifficulty) {
  const struct {
    char at73;
    int difficulty;
  } cases[] = {{'1', 1}, {'0', 0}, {'7', 7}, {'H', 0}, {'a', 0}, {' ', 0}};
  const std::string record = ComposeSaveRecord(SampleState());
  for (const auto& c : cases) {
    std::string r = record;
    r[72] = c.at73;
    const Outcome o = LoadRecord(r);
    ASSERT_FALSE(o.refused()) << c.at73;
    EXPECT_EQ(o.game.difficulty, c.difficulty) << c.at73;
  }
}

TEST(LoadSavedGame, AllZeroAmountDigitsGiveNothing) {
  std::string record = ComposeSaveRecord(SampleState());
  for (int pos = 56; pos <= 58; ++pos) record = WithCodeAt(record, pos, kNumberOffset);
  const Outcome o = LoadRecord(record);
  ASSERT_FALSE(o.refused());
  EXPECT_EQ(o.game.amount, 0.0f);
}

// The stored check sum is read as a number: leading zeros and blanks do not count, and any
// other character ends it, so only the digits before it can match.
TEST(LoadSavedGame, ReadsTheStoredCheckSumAsANumber) {
  const std::string record = ComposeSaveRecord(SampleState());
  const std::string sum = record.substr(67, 5);
  const long total = std::stol(sum);
  const std::string digits = std::to_string(total);
  const std::string padded = std::string(5 - digits.size(), ' ') + digits;
  struct Case {
    std::string stored;
    bool accepted;
  };
  for (const Case& c : {Case{sum, true}, Case{padded, true},
                        Case{digits + std::string(5 - digits.size(), ' '), true},
                        Case{"x" + sum.substr(1), false}, Case{sum.substr(0, 4) + "9", false}}) {
    if (c.stored == sum.substr(0, 4) + "9" && sum.back() == '9') continue;
    std::string changed = record;
    changed.replace(67, 5, c.stored);
    EXPECT_EQ(LoadRecord(changed).refused(), !c.accepted) << "\"" << c.stored << "\"";
  }
  // A leading sign is read as VAL reads it: "+" keeps the number, "-" makes it negative.
  if (digits.size() <= 4) {
    const std::string zeros(4 - digits.size(), '0');
    for (const Case& c : {Case{"+" + zeros + digits, true}, Case{"-" + zeros + digits, false}}) {
      std::string changed = record;
      changed.replace(67, 5, c.stored);
      EXPECT_EQ(LoadRecord(changed).refused(), !c.accepted) << "\"" << c.stored << "\"";
    }
  }
}

// What the slot's line is in the file decides: any length but 73 and a file that has lost the
// slot's line both end on the corrupt-file screen, in the chosen language.
TEST(LoadSavedGame, RefusesADamagedSlotOnTheCorruptFileScreen) {
  const std::string record = ComposeSaveRecord(SampleState());
  struct Case {
    const char* what;
    std::string file;
    int slot;
  };
  const Case cases[] = {
      {"an empty slot", SaveFileOf({record, "E", "E", "E", "E"}), 2},
      {"a record of 72", SaveFileOf({"E", "E", record.substr(0, 72), "E", "E"}), 3},
      {"a record of 74", SaveFileOf({"E", "E", "E", record + "1", "E"}), 4},
      {"a file of four lines", SaveFileOf({record, record, record, record}), 5},
      {"an empty save file (made anew)", "", 1},
  };
  for (int language : {1, 2}) {
    for (const Case& c : cases) {
      const Outcome o = LoadSlot(c.file, c.slot, language);
      ASSERT_TRUE(o.refused()) << c.what;
      EXPECT_EQ(o.result.kind, ProgramEnd::Kind::Finished);
      const char* first = language == 1 ? "An error occured while loading KELD-SAV.DAT"
                                        : "Ha ocurrido un error al cargar KELD-SAV.DAT";
      EXPECT_EQ(o.grid.rfind(first, 0), 0u) << c.what << "\n" << o.grid;
    }
  }
}

TEST(LoadSavedGame, AMissingSaveFileIsCreatedWithFiveEmptySlots) {
  TestProgram t(kQuitLater);
  t.program.menuChoice = 1;
  EXPECT_TRUE(t.run(LoadSavedGame).detail == "corrupt save file");
  EXPECT_EQ(t.folder.read(kSaveFileName), "E\r\nE\r\nE\r\nE\r\nE\r\n");
}

TEST(LoadSavedGame, ClearsTheGraphicsScreenInColour7AndLeavesTheFileAlone) {
  TestProgram t(kQuitLater);
  const std::string file = SaveFileOf({"E", ComposeSaveRecord(SampleState()), "E", "E", "E"});
  t.folder.write(kSaveFileName, file);
  t.program.menuChoice = 2;
  SetGraphicsMode(t.program);
  SetColor(t.program, 3);
  PrintLine(t.program, "left over");
  const RunResult r = t.run(LoadSavedGame);
  EXPECT_EQ(r.detail, "");
  EXPECT_EQ(t.program.display.screen.mode(), ScreenMode::Low);
  EXPECT_FALSE(t.program.display.screen.showsText("left over"));
  EXPECT_EQ(t.program.display.fg, 7);
  EXPECT_EQ(t.folder.read(kSaveFileName), file);
}

}  // namespace
}  // namespace qm::load_test
