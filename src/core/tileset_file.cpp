/*
 * Knows the tileset files' names and sizes and reads their records. ReadTileRecord draws lines
 * from the caller's function, so it opens no file itself, and passes each value line through
 * ParseTileWord.
 */
#include "core/tileset_file.h"

#include <array>
#include <charconv>

#include "core/helpers.h"
#include "platform/error.h"

namespace qm {
namespace {

constexpr std::array<int, kTilesetCount> kTileCounts = {85, 85, 85, 85, 81, 81, 81, 81,
                                                        81, 81, 81, 81, 81, 81, 81};

}  // namespace

int TilesetTileCount(int k) {
  // The range is tested before k is used as an index: k = 5 reads entry 4, which is 81.
  return k >= 1 && k <= kTilesetCount ? kTileCounts[static_cast<std::size_t>(k - 1)] : 0;
}

std::string TilesetFileName(int k) {
  // k = 3 gives character 67, "C", and so "DATA\C.TIL". The range is not checked here.
  return "DATA\\" + std::string(1, static_cast<char>(64 + k)) + ".TIL";
}

std::optional<std::int16_t> ParseTileWord(std::string_view line) {
  std::string_view digits = line;
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  std::int16_t value = 0;
  // from_chars takes a minus but neither a plus nor leading blanks. "+12" gives 12; "40000" is out
  // of range, and "12 " leaves a character over, so both are refused.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // One sign at most: "+" is taken off above, so a sign after it is a second one.
  if (digits.empty() || digits.front() == '+' || (plus && digits.front() == '-') ||
      error != std::errc{} || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

TileRecord ReadTileRecord(const std::string& fileName, long& lineNumber,
                          const std::function<std::string()>& nextLine) {
  TileRecord record;
  record.name = nextLine();
  ++lineNumber;
  record.block.reserve(kTileBlockWords);
  for (int w = 0; w < kTileBlockWords; ++w) {
    const std::string line = nextLine();
    ++lineNumber;
    const std::optional<std::int16_t> value = ParseTileWord(line);
    if (!value)
      throw PlatformError("Bad tile value in " + fileName + ", line " + IntToStr(lineNumber) +
                          ": \"" + Excerpt(line) + "\"");
    record.block.push_back(*value);
  }
  return record;
}

}  // namespace qm
