// Faults of a map file, each named by its line; a map holds one tileset, so a file of nothing
// but tileset lines is refused at its second line, however large it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>

#include "module/map_file.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm::map_file_test {
namespace {

// The shipped map M with one change: the line after the tileset line replaced or added.
std::string WithLineAfterTileset(const std::string& map, const std::string& line) {
  const std::size_t tileset = map.find("tileset ");
  const std::size_t next = map.find('\n', tileset) + 1;
  return map.substr(0, next) + line + "\r\n" + map.substr(next);
}

TEST(MapFile, FaultsAreNamedByTheirLine) {
  test::TestProgram t;
  const std::string map = t.folder.read("DATA/M.MAP");
  const std::size_t tilesetLine =
      static_cast<std::size_t>(std::count(
          map.begin(), map.begin() + static_cast<std::ptrdiff_t>(map.find("tileset ")), '\n')) +
      1;
  const std::string next = std::to_string(tilesetLine + 1);
  std::string firstRow = map.substr(map.find("row "));
  firstRow = firstRow.substr(0, firstRow.find_first_of("\r\n"));
  const struct {
    std::string added;
    std::string says;
  } kCases[] = {
      {"tileset 4", "line " + next + ": a second tileset; a map has one"},
      {"row\t" + firstRow.substr(4),
       "line " + next + ": a row is \"row\", one space and 40 characters"},
      {firstRow + "x", "line " + next + ": a row of 41 characters, not 40"},
  };
  for (const auto& c : kCases) {
    t.folder.write("DATA/M.MAP", WithLineAfterTileset(map, c.added));
    const RunResult r = t.run([](Program& p) { ReadMapFile(p, 'M', ReadSprites(p)); });
    EXPECT_TRUE(r.platformError) << c.added;
    EXPECT_EQ(r.detail, "Bad map in DATA\\M.MAP, " + c.says) << c.added;
  }
}

// 4 MB of tileset lines would each load the whole tileset again; the second is refused at once.
// (The time is printed, not asserted: it is measured, not tested.)
TEST(MapFile, AFileOfTilesetLinesIsRefusedAtItsSecondLine) {
  test::TestProgram t;
  std::string lines;
  while (lines.size() + 11 <= kMaxFileBytes) lines += "tileset 4\r\n";
  t.folder.write("DATA/M.MAP", lines);
  std::chrono::duration<double> took{};
  const RunResult r = t.run([&took](Program& p) {
    const auto start = std::chrono::steady_clock::now();
    try {
      ReadMapFile(p, 'M', ReadSprites(p));
    } catch (const PlatformError&) {
      took = std::chrono::steady_clock::now() - start;
      throw;
    }
  });
  EXPECT_EQ(r.detail, "Bad map in DATA\\M.MAP, line 2: a second tileset; a map has one");
  std::cout << "a map of " << lines.size() << " bytes of tileset lines refused in " << took.count()
            << " s\n";
}

}  // namespace
}  // namespace qm::map_file_test
