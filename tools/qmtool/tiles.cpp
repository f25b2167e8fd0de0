// qmtool tiles: compiles a tileset source into a tileset file (".TIL"): one 67-line record a tile,
// the tile's name and then its 66 block words as decimal integers (CR LF).
//
// The source (UTF-8; '#' lines are notes, blank lines are skipped) gives one tile a line, in
// index order:
//
//   NAME PATTERN ARGUMENTS...     a tile painted from a pattern, arguments mostly colours 0-15
//   NAME draw                     a hand-drawn tile: the next 16 lines are its rows, each 16
//                                 hex digits, one colour a pixel
//
// The patterns (a, b, c, d are colours):
//   solid a | speckle a b | grass a b | checker a b | flags a b | diamond a b | bricks a b
//   blocks a b c | cobble a b c | water a b | lava a b c | ice a b c | sand a b
//   tree a b c | pine a b c | bush a b | rock a b c | roof a b | stairs a b | bridge a b c
//   fence a b | door a b c | window a b c | pillar a b c | torch a b c d | crystal a b c
//   flame a b c | chest a b c | grave a b c | sign a b c | plate a b c | orb a b c
//   edge SIDE a b     ground a with ground b on one side: n s e w, the outer corners
//                     ne nw se sw, or the inner corners ine inw ise isw
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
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

struct Brush {
  Tile& tile;
  std::uint32_t seed;
  void set(int x, int y, int colour) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize)
      tile[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(colour);
  }
  void fill(int colour) {
    for (auto& row : tile) row.fill(static_cast<std::uint8_t>(colour));
  }
  void rect(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) set(x, y, colour);
  }
  void disc(double cx, double cy, double r, int colour) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, colour);
  }
  // The same pseudo-random value for the same tile name and pixel, 0-99.
  int noise(int x, int y) const {
    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 73856093u) ^
                      (static_cast<std::uint32_t>(y) * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 100);
  }
  void sprinkle(int colour, int percent) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (noise(x, y) < percent) set(x, y, colour);
  }
};

using Colours = std::vector<int>;
using Painter = std::function<void(Brush&, const Colours&)>;

// A border that wanders by a pixel or two, so that grounds meet like ground and not like paper.
int Wobble(int t) {
  static constexpr std::array<int, kSize> kWobble{0, 1, 1, 2, 1, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 1};
  return kWobble[static_cast<std::size_t>(t)];
}

bool OnSide(char side, int x, int y) {
  switch (side) {
    case 'n':
      return y < 6 + Wobble(x);
    case 's':
      return y > 9 - Wobble(x);
    case 'w':
      return x < 6 + Wobble(y);
    case 'e':
      return x > 9 - Wobble(y);
    default:
      return false;
  }
}

void Edge(Brush& b, const std::string& side, int ground, int other) {
  b.fill(ground);
  const bool inner = side.size() == 3 && side[0] == 'i';
  const std::string sides = inner ? side.substr(1) : side;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool covered = !inner;
      for (char s : sides)
        covered = inner ? covered || OnSide(s, x, y) : covered && OnSide(s, x, y);
      if (covered) b.set(x, y, other);
    }
}

const std::map<std::string, std::pair<std::size_t, Painter>>& Patterns() {
  static const std::map<std::string, std::pair<std::size_t, Painter>> patterns{
      {"solid", {1, [](Brush& b, const Colours& c) { b.fill(c[0]); }}},
      {"speckle",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.sprinkle(c[1], 14);
        }}},
      {"sand",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.sprinkle(c[1], 7);
        }}},
      {"grass",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 1; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
              if (b.noise(x, y) < 6) {
                b.set(x, y, c[1]);
                b.set(x - 1, y - 1, c[1]);
                b.set(x + 1, y - 1, c[1]);
              }
        }}},
      {"checker",
       {2,
        [](Brush& b, const Colours& c) {
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) b.set(x, y, ((x / 8 + y / 8) % 2) ? c[1] : c[0]);
        }}},
      {"flags",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int t = 0; t < kSize; ++t) {
            b.set(t, 0, c[1]);
            b.set(t, 8, c[1]);
            b.set(0, t, c[1]);
            b.set(8, t, c[1]);
          }
        }}},
      {"diamond",
       {2,
        [](Brush& b, const Colours& c) {
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int d = std::abs(x - 8) + std::abs(y - 8);
              b.set(x, y, d < 7 ? c[1] : c[0]);
              if (d == 7 || d == 8) b.set(x, y, c[0]);
            }
        }}},
      {"bricks",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int shift = (y / 4) % 2 ? 4 : 0;
              if (y % 4 == 3 || (x + shift) % 8 == 7) b.set(x, y, c[1]);
            }
        }}},
      {"blocks",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int shift = (y / 8) % 2 ? 8 : 0;
              if (y % 8 == 7 || (x + shift) % 16 == 15) b.set(x, y, c[1]);
              if (y % 8 == 0 && (x + shift) % 16 != 15) b.set(x, y, c[2]);
            }
        }}},
      {"cobble",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[2]);
          for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
              const double cx = col * 4 + 1.5 + (row % 2) * 2 + (b.noise(col, row) % 2);
              const double cy = row * 4 + 1.5;
              b.disc(cx, cy, 1.7, c[1]);
              b.set(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, c[0]);
            }
        }}},
      {"water",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 2; y < kSize; y += 5)
            for (int x = 0; x < kSize; ++x) {
              const int phase = (x + y * 3) % 8;
              if (phase == 1 || phase == 2) b.set(x, y, c[1]);
              if (phase == 0 || phase == 3) b.set(x, y + 1, c[1]);
            }
        }}},
      {"lava",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.disc(4, 4, 2.6, c[1]);
          b.disc(11, 10, 3.2, c[1]);
          b.disc(3, 13, 1.8, c[1]);
          b.disc(12, 2, 1.5, c[1]);
          b.set(11, 9, c[2]);
          b.set(12, 10, c[2]);
          b.set(4, 3, c[2]);
        }}},
      {"ice",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int t = 0; t < 10; ++t) b.set(2 + t, 3 + t / 2, c[1]);
          for (int t = 0; t < 6; ++t) b.set(9 - t / 2, 9 + t, c[1]);
          b.set(3, 12, c[2]);
          b.set(4, 11, c[2]);
          b.set(12, 2, c[2]);
          b.set(13, 1, c[2]);
        }}},
      {"tree",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(7, 10, 8, 15, c[2]);
          b.disc(7.5, 6, 6, c[1]);
          b.set(5, 3, c[0]);
          b.set(10, 5, c[0]);
          b.set(6, 8, c[0]);
        }}},
      {"pine",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(7, 13, 8, 15, c[2]);
          for (int y = 0; y < 13; ++y) {
            const int half = (y % 5) + y / 3;
            b.rect(8 - half / 2 - 1, y, 7 + half / 2 + 1, y, c[1]);
          }
        }}},
      {"bush",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.disc(5, 9, 3.5, c[1]);
          b.disc(10, 9, 3.5, c[1]);
          b.disc(7.5, 6.5, 3.5, c[1]);
        }}},
      {"rock",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.disc(7.5, 8.5, 6, c[2]);
          b.disc(6.5, 7.5, 5, c[1]);
        }}},
      {"roof",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int shift = (y / 4) % 2 ? 2 : 0;
              if (y % 4 == 3 || ((x + shift) % 4 == 0 && y % 4 == 2)) b.set(x, y, c[1]);
            }
        }}},
      {"stairs",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 3; y < kSize; y += 4) b.rect(0, y, 15, y, c[1]);
          b.rect(0, 0, 0, 15, c[1]);
          b.rect(15, 0, 15, 15, c[1]);
        }}},
      {"bridge",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(2, 0, 13, 15, c[1]);
          for (int y = 2; y < kSize; y += 4) b.rect(2, y, 13, y, c[2]);
          b.rect(2, 0, 2, 15, c[2]);
          b.rect(13, 0, 13, 15, c[2]);
        }}},
      {"fence",
       {2,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(0, 5, 15, 5, c[1]);
          b.rect(0, 10, 15, 10, c[1]);
          b.rect(2, 3, 3, 13, c[1]);
          b.rect(12, 3, 13, 13, c[1]);
        }}},
      {"door",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(3, 2, 12, 15, c[2]);
          b.rect(4, 3, 11, 15, c[1]);
          b.rect(7, 3, 8, 15, c[2]);
          b.set(10, 9, c[2]);
        }}},
      {"window",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(3, 3, 12, 12, c[2]);
          b.rect(4, 4, 11, 11, c[1]);
          b.rect(7, 4, 8, 11, c[2]);
          b.rect(4, 7, 11, 8, c[2]);
        }}},
      {"pillar",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(4, 2, 11, 13, c[1]);
          b.rect(10, 2, 11, 13, c[2]);
          b.rect(2, 0, 13, 1, c[1]);
          b.rect(2, 14, 13, 15, c[2]);
        }}},
      {"torch",
       {4,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(7, 8, 8, 14, c[1]);
          b.disc(7.5, 5, 2.5, c[2]);
          b.rect(7, 4, 8, 6, c[3]);
        }}},
      {"crystal",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          for (int y = 0; y < 14; ++y) {
            const int half = y < 5 ? y : (14 - y) / 2;
            b.rect(5 - half / 2, y + 1, 5 + half / 2, y + 1, c[1]);
            b.rect(11 - half / 3, y + 2, 11 + half / 3, y + 2, c[1]);
          }
          b.rect(5, 2, 5, 8, c[2]);
          b.rect(11, 4, 11, 7, c[2]);
        }}},
      {"flame",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.disc(7.5, 10, 5, c[1]);
          for (int y = 1; y < 6; ++y) b.rect(7 - y / 2, y, 8 + y / 2, y, c[1]);
          b.disc(7.5, 11, 2.5, c[2]);
          b.rect(7, 7, 8, 9, c[2]);
        }}},
      {"chest",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(2, 5, 13, 14, c[1]);
          b.rect(2, 8, 13, 8, c[2]);
          b.rect(7, 7, 8, 10, c[2]);
        }}},
      {"grave",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(4, 4, 11, 14, c[1]);
          b.disc(7.5, 4.5, 3.6, c[1]);
          b.rect(7, 4, 8, 11, c[2]);
          b.rect(5, 6, 10, 7, c[2]);
        }}},
      {"sign",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(7, 9, 8, 15, c[1]);
          b.rect(2, 2, 13, 9, c[1]);
          for (int y = 4; y < 9; y += 2) b.rect(4, y, 11, y, c[2]);
        }}},
      {"plate",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.rect(1, 1, 14, 14, c[1]);
          b.rect(1, 1, 14, 1, c[2]);
          b.rect(1, 1, 1, 14, c[2]);
          b.set(3, 3, c[0]);
          b.set(12, 3, c[0]);
          b.set(3, 12, c[0]);
          b.set(12, 12, c[0]);
        }}},
      {"orb",
       {3,
        [](Brush& b, const Colours& c) {
          b.fill(c[0]);
          b.disc(7.5, 7.5, 5.5, c[1]);
          b.disc(6, 6, 1.6, c[2]);
        }}},
  };
  return patterns;
}

std::runtime_error Refused(const std::string& path, int number, const std::string& why) {
  return std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
}

int Colour(const std::string& word, const std::string& path, int number) {
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || value < 0 || value > 15)
    throw Refused(path, number, "\"" + word + "\" is not a colour 0-15");
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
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

Tile Painted(const std::vector<std::string>& words, const std::string& path, int number) {
  Tile tile{};
  Brush brush{tile, NameSeed(words[0])};
  const std::string& pattern = words[1];
  if (pattern == "edge") {
    static const std::vector<std::string> kSides{"n",  "s",  "e",   "w",   "ne",  "nw",
                                                 "se", "sw", "ine", "inw", "ise", "isw"};
    if (words.size() != 5 || std::find(kSides.begin(), kSides.end(), words[2]) == kSides.end())
      throw Refused(path, number,
                    "edge needs a side (n s e w ne nw se sw ine inw ise isw) and two colours");
    Edge(brush, words[2], Colour(words[3], path, number), Colour(words[4], path, number));
    return tile;
  }
  const auto found = Patterns().find(pattern);
  if (found == Patterns().end()) throw Refused(path, number, "no pattern \"" + pattern + "\"");
  const auto& [count, paint] = found->second;
  if (words.size() != count + 2)
    throw Refused(path, number, pattern + " takes " + std::to_string(count) + " colours");
  Colours colours;
  for (std::size_t i = 2; i < words.size(); ++i) colours.push_back(Colour(words[i], path, number));
  paint(brush, colours);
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
    if (words.size() < 2) throw Refused(args[0], number, "a tile needs a name and a pattern");
    const Tile tile = words[1] == "draw" && words.size() == 2 ? HandDrawn(source, args[0])
                                                              : Painted(words, args[0], number);
    out << words[0] << "\r\n";
    for (std::int16_t word : BlockWords(tile)) out << word << "\r\n";
  }
  qm::WriteWholeFile(args[1], out.str());
  return 0;
}

const Register kTiles("tiles", {"SOURCE.txt OUTPUT.TIL  compile a tileset source", Tiles});

}  // namespace
}  // namespace qmtool
