// The save file at start-up: made when missing, every line's length tested, the captions of the
// slots; the decoding helpers; the corrupt-file screen; the atomic rewrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp437.h"
#include "platform/error_report_expect.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::save_file_test {
namespace {
namespace fs = std::filesystem;
using test::GameFolder;
using test::RunGame;
using test::SampleState;
using test::SaveFileOf;
using test::StateWithFlags;
using test::TestProgram;

// Five lines of three bytes each, 15 bytes in all. The write limits further down count on this
// size.
constexpr const char* kFiveEmpty = "E\r\nE\r\nE\r\nE\r\nE\r\n";
// The key comes after a pause because the corrupt-file screen discards keys typed before it is
// shown.
constexpr const char* kQuitLater = "wait 0.05\nkey Enter\nwait 1";

// Builds the slot summaries of a save file (nothing written when `file` is null).
struct Summaries {
  // The run happens in the constructor, so a test only has to look at the result, the slots and
  // the folder afterwards. A null pointer means no file at all, while "" writes a file of no
  // bytes.
  explicit Summaries(const char* file, int language = 1) : t(kQuitLater, 1, language) {
    if (file) t.folder.write(kSaveFileName, file);
    result = t.run(BuildSlotSummaries);
  }
  // The text is passed on as a C string, so it must not contain a zero byte.
  explicit Summaries(const std::string& file, int language = 1)
      : Summaries(file.c_str(), language) {}
  // The slot number is the index itself, with nothing subtracted as for the lines of a file.
  const SlotSummary& slot(int n) const {
    return t.program.slotSummary[static_cast<std::size_t>(n)];
  }
  TestProgram t;
  RunResult result;
};

TEST(SlotSummaries, NoSaveFileOrAnEmptyOneGivesFiveEmptySlots) {
  for (int language : {1, 2}) {
    // The cast gives both list elements the type const char*, without which the list's type could
    // not be deduced.
    for (const char* file : {static_cast<const char*>(nullptr), ""}) {
      Summaries s(file, language);
      ASSERT_EQ(s.result.detail, "");
      EXPECT_EQ(s.t.folder.read(kSaveFileName), kFiveEmpty);
      for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(s.slot(slot).saveLine, "E");
        EXPECT_EQ(s.slot(slot).caption, language == 1 ? "Empty." : Cp437("Vacío."));
        EXPECT_EQ(s.slot(slot).captionColour, 8);
        EXPECT_EQ(s.slot(slot).hardMark, "");
      }
    }
  }
}

// Length 1 alone makes a slot empty, whatever the character, and the line is kept as read instead
// of being turned into "E". A sixth line does no harm, whereas a missing fifth one is refused.
TEST(SlotSummaries, AnyOneCharacterIsAnEmptySlotAndTheFileIsNotRewritten) {
  const std::string record = ComposeSaveRecord(SampleState());
  const std::string file = SaveFileOf({"X", record, "E", " ", record, "a sixth line"});
  Summaries s(file);
  ASSERT_EQ(s.result.detail, "");
  EXPECT_EQ(s.t.folder.read(kSaveFileName), file);
  EXPECT_EQ(s.slot(1).saveLine, "X");
  EXPECT_EQ(s.slot(1).caption, "Empty.");
  EXPECT_EQ(s.slot(4).saveLine, " ");
  EXPECT_EQ(s.slot(4).captionColour, 8);
  EXPECT_EQ(s.slot(2).saveLine, record);
  EXPECT_EQ(s.slot(5).saveLine, record);
}

// The percentage is rounded down and set right in three places. 3 of 320 flags are 0.94 and show
// 0, 4 are 1.25 and show 1, and 319 are 99.7 and show 99, so 100 appears only with the full set.
TEST(SlotSummaries, TheCaptionIsTheCompletionPercentage) {
  const struct {
    int flags;
    const char* caption;
  } cases[] = {{0, "  0 %"},   {3, "  0 %"},   {4, "  1 %"},  {35, " 10 %"},
               {160, " 50 %"}, {319, " 99 %"}, {320, "100 %"}};
  for (const auto& c : cases) {
    Summaries s(SaveFileOf({"E", "E", ComposeSaveRecord(StateWithFlags(c.flags)), "E", "E"}));
    EXPECT_EQ(s.slot(3).caption, c.caption) << c.flags << " flags";
    EXPECT_EQ(s.slot(3).captionColour, 14);
    EXPECT_EQ(s.slot(3).hardMark, "0");
  }
}

// Flag digits 321 and 322 are no progress flags: a last flag character with all seven digits set
// counts five flags (316-320).
TEST(SlotSummaries, OnlyTheFirst320FlagDigitsCount) {
  std::string record = ComposeSaveRecord(StateWithFlags(0));
  // Index 45 is position 46, the last flag character, which holds digits 316 to 322. Five flags
  // are 1.56 %, shown as 1. If the two spare digits counted as well, seven would be 2.19 % and the
  // caption would show 2.
  record[45] = static_cast<char>(0xFF);
  Summaries s(SaveFileOf({record, "E", "E", "E", "E"}));
  EXPECT_EQ(s.slot(1).caption, "  1 %");
}

// Only the character 1 adds the mark to the caption; other digits and letters leave the bare
// percentage. hardMark keeps the character of position 73 as it stands.
TEST(SlotSummaries, HardModeIsMarkedInTheChosenLanguage) {
  const struct {
    char at73;
    int language;
    std::string caption;
  } cases[] = {
      {'1', 1, " 50 % (Hard)"}, {'1', 2, Cp437(" 50 % (Difícil)")},
      {'0', 1, " 50 %"},        {'5', 2, " 50 %"},
      {'H', 1, " 50 %"},
  };
  for (const auto& c : cases) {
    std::string record = ComposeSaveRecord(StateWithFlags(160));
    record[72] = c.at73;
    Summaries s(SaveFileOf({"E", "E", "E", "E", record}), c.language);
    EXPECT_EQ(s.slot(5).caption, c.caption) << c.at73;
    EXPECT_EQ(s.slot(5).hardMark, std::string(1, c.at73));
  }
}

// The summaries test a record's length alone; its values are tested when the slot is opened.
TEST(SlotSummaries, ARecordWithBadValuesStillGetsACaption) {
  std::string record = ComposeSaveRecord(StateWithFlags(32));
  // This overwrites positions 47 to 67, from the tallies to the map code, with code 33, which is
  // below each of their ranges. The flags before them stay, and 32 of 320 give the 10 %.
  record.replace(46, 21, std::string(21, '!'));
  Summaries s(SaveFileOf({"E", record, "E", "E", "E"}));
  ASSERT_EQ(s.result.detail, "");
  EXPECT_EQ(s.slot(2).caption, " 10 %");
}

// Every line of a wrong length, and a file that ends before its fifth line, stops the program
// at start-up on the corrupt-file screen, in the language chosen.
TEST(SlotSummaries, ADamagedSaveFileEndsOnTheCorruptFileScreen) {
  const std::string record = ComposeSaveRecord(SampleState());
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"a line of 0", SaveFileOf({"E", "", "E", "E", "E"})},
      {"a line of 2", SaveFileOf({"E", "E", "EE", "E", "E"})},
      {"a line of 72", SaveFileOf({record.substr(0, 72), "E", "E", "E", "E"})},
      {"a line of 74", SaveFileOf({"E", "E", "E", "E", record + "1"})},
      {"four lines", SaveFileOf({"E", "E", "E", "E"})},
      {"one line without its end", "E"},
  };
  const struct {
    const char* keys;
    std::vector<std::string> screen;
  } languages[] = {
      {"key 1",
       {"An error occured while loading KELD-SAV.DAT",
        "Save file appears to be corrupt. Delete it and try again.", "", "Press any key to quit."}},
      {"key 2",
       {"Ha ocurrido un error al cargar KELD-SAV.DAT",
        "Dicho archivo parece estar dañado. Elimínelo y vuelva a iniciar.", "",
        "Presione cualquier tecla para salir."}},
  };
  // This goes through the whole game, with the first key choosing the language, so it also shows
  // that the save file is read after that choice.
  for (const auto& language : languages) {
    for (const auto& c : cases) {
      GameFolder folder;
      folder.write(kSaveFileName, c.file);
      const test::GameRun run =
          RunGame(folder, std::string(language.keys) + "\nwait 0.1\nkey Space\nwait 1");
      EXPECT_EQ(run.endLine, "end") << c.what;
      std::string expected;
      for (const std::string& line : language.screen) expected += line + "\n";
      // The four lines of the message and these 21 blank ones make up the 25 rows, so text left
      // over from an earlier screen would fail the comparison.
      for (int row = 5; row <= 25; ++row) expected += "\n";
      EXPECT_EQ(run.screen.gridUtf8(), expected) << c.what << " " << language.keys;
      EXPECT_EQ(run.screen.mode(), ScreenMode::Text);
      EXPECT_EQ(run.screen.cell(1, 1).fg, 7);
      EXPECT_EQ(folder.read(kSaveFileName), c.file) << "the damaged file is left as it was";
    }
  }
}

TEST(SlotSummaries, NoSaveFileAtStartUpGivesFiveEmptyLines) {
  GameFolder folder;
  RunGame(folder, "key 1\nwait 0.5");
  EXPECT_EQ(folder.read(kSaveFileName), kFiveEmpty);
}

// The corrupt-file screen waits for a key pressed after it is shown: keys typed before are
// discarded.
TEST(SaveCorruptFatal, WaitsForAFreshKeyAndEndsTheProgram) {
  TestProgram t("key A\nkey B\nwait 0.25\nkey C\nwait 1", 1, 2);
  const RunResult r = t.run([](Program& p) { SaveCorruptFatal(p); });
  EXPECT_EQ(r.kind, ProgramEnd::Kind::Finished);
  EXPECT_FALSE(r.platformError);
  // Keys A and B are sent at once and C after 0.25 seconds. An end before 0.25 would mean that an
  // old key was taken, and an end after 0.3 that C was missed.
  EXPECT_GE(t.host.programSeconds(), 0.25);
  EXPECT_LT(t.host.programSeconds(), 0.3);
  EXPECT_TRUE(t.program.display.screen.showsText(Cp437("Presione cualquier tecla para salir.")));
  // A and B were discarded and C was used up, so nothing is left in the keyboard buffer.
  EXPECT_FALSE(t.program.keyboard.waiting());
}

// A write of the save file that fails part-way leaves the old file whole, and no temporary file
// behind; the failure is the platform's error report.
TEST(SaveFileWrite, AWriteThatFailsPartWayLeavesTheOldFile) {
  const std::string old = SaveFileOf({ComposeSaveRecord(SampleState()), "E", "E", "E", "E"});
  // The limits are in bytes of the 15 to be written: nothing, one byte, the middle of the third
  // line, and all but the last byte.
  for (std::size_t limit : {0u, 1u, 7u, 14u}) {
    TestProgram t(kQuitLater);
    t.folder.write(kSaveFileName, old);
    t.program.files.limitFurtherWrites(limit);
    const RunResult r = t.run(WriteEmptySaveFile);
    test::ExpectErrorReport(t, r, "Disk full while writing KELD-SAV.DAT");
    EXPECT_EQ(t.folder.read(kSaveFileName), old) << limit;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.folder.path())) {
      names.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before the comparison. A
    // temporary file left behind would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DATA", kSaveFileName})) << limit;
  }
  TestProgram t;
  t.folder.write(kSaveFileName, old);
  // With one byte more than the last failing limit the write succeeds and replaces the old file,
  // so it was the limit that stopped the earlier ones.
  t.program.files.limitFurtherWrites(15);  // just enough
  EXPECT_FALSE(t.run(WriteEmptySaveFile).platformError);
  EXPECT_EQ(t.folder.read(kSaveFileName), kFiveEmpty);
}

// Only a single character from 0-9 or capital A-F is decoded, and anything else gives 1111.
// Lower-case e shows this, since as a digit it would give 1110. The characters / : @ and G sit
// directly beside the two accepted ranges.
TEST(HexDigitToBits, GivesFourBinaryDigitsForEveryInputClass) {
  const struct {
    std::string_view digit;
    const char* bits;
  } cases[] = {
      {"0", "0000"}, {"1", "0001"}, {"2", "0010"}, {"3", "0011"}, {"4", "0100"}, {"5", "0101"},
      {"6", "0110"}, {"7", "0111"}, {"8", "1000"}, {"9", "1001"}, {"A", "1010"}, {"B", "1011"},
      {"C", "1100"}, {"D", "1101"}, {"E", "1110"}, {"F", "1111"}, {"a", "1111"}, {"e", "1111"},
      {"", "1111"},  {"G", "1111"}, {"/", "1111"}, {":", "1111"}, {"@", "1111"}, {"12", "1111"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexDigitToBits(c.digit), c.bits) << c.digit;
}

TEST(DecodeFlagBits, EachCharacterGivesTheLowSevenBitsOfItsCode) {
  // Starting at 16 keeps s at two hex digits; a shorter one is decoded differently and has its own
  // test below. Values of s whose character code would not fit in a byte are skipped.
  for (int s = 16; s <= 255; ++s) {
    const int code = s - kBitOffset;
    if (code < 0 || code > 255) continue;
    std::string seven;
    // The bits are taken from 6 down to 0, so the highest comes first and bit 7 is dropped: 193 is
    // 11000001 and gives 1000001.
    for (int bit = 6; bit >= 0; --bit) seven += (s >> bit & 1) ? '1' : '0';
    std::string expected;
    for (int i = 0; i < 46; ++i) expected += seven;
    // Positions 47-73 are not flag characters.
    const std::string record = std::string(46, static_cast<char>(code)) + std::string(27, '\x01');
    EXPECT_EQ(DecodeFlagBits(record), expected) << s;
  }
}

// The F is added after the digit, not before it, so the result is not the plain binary value of 5,
// which would be 0000101.
TEST(DecodeFlagBits, ACodeOfOneHexDigitHasItsMissingDigitReadAsF) {
  // s = 5 is "5": "0101" then "1111", of which the last seven digits count.
  EXPECT_EQ(DecodeFlagBits(std::string(46, static_cast<char>(5 - kBitOffset))).substr(0, 7),
            "1011111");
}

}  // namespace
}  // namespace qm::save_file_test
