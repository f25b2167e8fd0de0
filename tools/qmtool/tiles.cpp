// qmtool tiles: compiles a tileset source into a tileset file (".TIL"): one 67-line record a tile,
// the tile's name and then its 66 block words as decimal integers (CR LF).
//
// The source (UTF-8; '#' lines are notes, blank lines are skipped) gives the tiles in index
// order, each drawn by hand:
//
//   NAME draw                     the next 16 lines are its rows, each 16 hex digits, one colour
//                                 a pixel
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "platform/files.h"

namespace qmtool {
namespace {

constexpr int kSize = 16;
using Tile = std::array<std::array<std::uint8_t, kSize>, kSize>;  // [y][x]

std::runtime_error Refused(const std::string& path, int number, const std::string& why) {
  return std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 66 block words of a tile: width, height, then each row's planes for the colour bits 8, 4,
// 2, 1, two bytes a plane, the low byte covering pixels 0-7 with the leftmost in its top bit.
std::vector<std::int16_t> BlockWords(const Tile& tile) {
  std::vector<std::int16_t> words{kSize, kSize};
  for (const auto& row : tile)
    for (int plane = 0; plane < 4; ++plane) {
      const int bit = 8 >> plane;
      std::uint16_t word = 0;
      for (int x = 0; x < kSize; ++x)
        if (row[static_cast<std::size_t>(x)] & bit)
          word |= static_cast<std::uint16_t>(x < 8 ? 0x80 >> x : 0x8000 >> (x - 8));
      words.push_back(static_cast<std::int16_t>(word));
    }
  return words;
}

struct Source {
  std::vector<std::string> lines;
  std::size_t next = 0;
  bool more() {
    while (next < lines.size() && (lines[next].empty() || lines[next][0] == '#')) ++next;
    return next < lines.size();
  }
};

Tile HandDrawn(Source& source, const std::string& path) {
  Tile tile{};
  for (int y = 0; y < kSize; ++y) {
    if (!source.more())
      throw Refused(path, static_cast<int>(source.next), "a drawn tile ends early");
    const std::string& row = source.lines[source.next++];
    const int number = static_cast<int>(source.next);
    if (row.size() != kSize) throw Refused(path, number, "a drawn row needs 16 hex digits");
    for (int x = 0; x < kSize; ++x) {
      const int colour = HexDigit(row[static_cast<std::size_t>(x)]);
      if (colour < 0) throw Refused(path, number, "a drawn row needs 16 hex digits");
      tile[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(colour);
    }
  }
  return tile;
}

int Tiles(const Args& args) {
  if (args.size() != 2) throw std::invalid_argument("usage: tiles SOURCE.txt OUTPUT.TIL");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + args[0]);
  Source source;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    source.lines.push_back(line);
  }
  std::ostringstream out;
  while (source.more()) {
    const int number = static_cast<int>(source.next) + 1;
    std::istringstream split(source.lines[source.next++]);
    std::vector<std::string> words;
    for (std::string word; split >> word;) words.push_back(word);
    if (words.size() != 2 || words[1] != "draw")
      throw Refused(args[0], number, "a tile is NAME draw, then its 16 rows");
    const Tile tile = HandDrawn(source, args[0]);
    out << words[0] << "\r\n";
    for (std::int16_t word : BlockWords(tile)) out << word << "\r\n";
  }
  qm::WriteWholeFile(args[1], out.str());
  return 0;
}

const Register kTiles("tiles", {"SOURCE.txt OUTPUT.TIL  compile a tileset source", Tiles});

}  // namespace
}  // namespace qmtool
