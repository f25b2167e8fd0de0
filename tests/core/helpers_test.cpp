// The small helpers every part of the game uses: the test for a file and the decimal number.
#include <gtest/gtest.h>

#include <string>

#include "core/helpers.h"
#include "support/game_run.h"

namespace qm::helpers_test {
namespace {
using test::TestProgram;

// The test for a file creates nothing, so a folder the player cannot write (an installed game)
// or one that is not there does not stop the program.
TEST(FileExists, TellsAFileThatHoldsSomethingAndDeletesAnEmptyOne) {
  TestProgram t;
  Program& p = t.program;
  EXPECT_FALSE(FileExists(p, ".\\DATA\\EXTRAS.DAT"));
  EXPECT_FALSE(t.folder.exists("DATA/EXTRAS.DAT")) << "a missing file stays missing";
  EXPECT_FALSE(FileExists(p, ".\\NOWHERE\\EXTRAS.DAT"));
  EXPECT_FALSE(t.folder.exists("NOWHERE"));
  t.folder.write("KELD-SAV.DAT", "");
  EXPECT_FALSE(FileExists(p, "KELD-SAV.DAT"));
  EXPECT_FALSE(t.folder.exists("KELD-SAV.DAT")) << "an empty file is deleted";
  t.folder.write("KELD-SAV.DAT", "E");
  EXPECT_TRUE(FileExists(p, "KELD-SAV.DAT"));
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), "E");
}

TEST(IntToStr, WritesTheDecimalDigitsWithoutBlanks) {
  const struct {
    long n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {50, "50"}, {100, "100"}, {-3, "-3"}, {32767, "32767"}};
  for (const auto& c : cases) EXPECT_EQ(IntToStr(c.n), c.text);
}

// The era's VAL: blanks anywhere are skipped, one sign may lead, and the first other character
// ends the number.
TEST(Val, ReadsANumberAsTheEraDid) {
  const struct {
    const char* text;
    long value;
  } cases[] = {{"12", 12},   {"07", 7},  {" 1 2", 12},  {"+7", 7},    {"-3", -3},
               {" - 3", -3}, {"4x5", 4}, {"x5", 0},     {"", 0},      {"  ", 0},
               {"+-1", 0},   {"1-2", 1}, {"00042", 42}, {"9 99", 999}};
  for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace qm::helpers_test
