// The one reader of tileset records, which the viewer, the map module and qmtool share.
#include "core/tileset_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace qm::tileset_file_test {
namespace {

// The lines of records, each a name and its 66 words (16, 16, then the value given).
std::vector<std::string> Records(const std::vector<std::string>& lastWords) {
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < lastWords.size(); ++r) {
    lines.push_back("floor-" + std::to_string(r));
    lines.push_back("16");
    lines.push_back("16");
    // Words 2 to 64 are filler, so with the two 16s and the given word a record has 66 words. With
    // its name line it takes 67 lines, which the line numbers checked below rest on.
    for (int w = 2; w < kTileBlockWords - 1; ++w) lines.push_back("-1");
    lines.push_back(lastWords[r]);
  }
  return lines;
}

TEST(TileRecord, ReadsRecordsInTurnAndNamesTheLineOfABadWord) {
  const std::vector<std::string> lines = Records({"+7", "-32768", "1x", "40000"});
  std::size_t next = 0;
  long lineNumber = 0;
  // The lambda hands out the next line with no check for the end, so the reader may ask for no
  // more lines than Records made.
  auto nextLine = [&] { return lines[next++]; };
  const TileRecord first = ReadTileRecord("DATA\\C.TIL", lineNumber, nextLine);
  EXPECT_EQ(first.name, "floor-0");
  ASSERT_EQ(first.block.size(), static_cast<std::size_t>(kTileBlockWords));
  EXPECT_EQ(first.block.front(), 16);
  EXPECT_EQ(first.block.back(), 7);
  // The reader advances the caller's counter, so the second call counts on from 67 instead of
  // starting over.
  EXPECT_EQ(lineNumber, kTileRecordLines);
  EXPECT_EQ(ReadTileRecord("DATA\\C.TIL", lineNumber, nextLine).block.back(), -32768);
  try {
    ReadTileRecord("DATA\\C.TIL", lineNumber, nextLine);
    ADD_FAILURE() << "a record with a bad word was read";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Bad tile value in DATA\\C.TIL, line 201: \"1x\"");
  }
}

// Sets 1 to 15 map to the letters A to O; the numbers just outside, 0 and 16, count no tiles.
TEST(TileRecord, TheFilesAndTheirSizes) {
  EXPECT_EQ(TilesetFileName(1), "DATA\\A.TIL");
  EXPECT_EQ(TilesetFileName(15), "DATA\\O.TIL");
  EXPECT_EQ(TilesetTileCount(1), 85);
  EXPECT_EQ(TilesetTileCount(15), 81);
  EXPECT_EQ(TilesetTileCount(0), 0);
  EXPECT_EQ(TilesetTileCount(16), 0);
}

}  // namespace
}  // namespace qm::tileset_file_test
