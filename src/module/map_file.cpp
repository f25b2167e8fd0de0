#include "module/map_file.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

#include "game/helpers.h"
#include "game/tileset_file.h"
#include "platform/error.h"
#include "platform/files.h"

namespace qm {
namespace {

constexpr int kMapFile = 1;

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The kind of a tile is its name up to the first "-"; these kinds can be walked on.
bool WalkableKind(std::string_view name) {
  const std::string_view kind = name.substr(0, name.find('-'));
  for (std::string_view k : {"floor", "path", "grass", "door", "stairs", "bridge", "save", "deco"})
    if (kind == k) return true;
  return false;
}

struct Legend {
  int tile = 0;
  bool walkable = true;
  SpotKind spot = SpotKind::None;
  char exitTo = 0;
};

class MapReader {
 public:
  MapReader(Program& p, char code) : p_(p), name_(std::string("DATA\\") + code + ".MAP") {
    map_.code = code;
  }

  MapScreen read() {
    OpenForInput(p_, ".\\" + name_, kMapFile);
    int rows = 0;
    while (!AtEnd(p_, kMapFile)) {
      const std::string line = ReadLine(p_, kMapFile);
      ++line_;
      const std::vector<std::string> words = Words(line);
      if (words.empty()) continue;
      if (words[0] == "tileset") {
        tileset(words);
      } else if (words[0] == "legend") {
        legend(words);
      } else if (words[0] == "row") {
        row(line, rows++);
      } else if (words[0] == "start" || words[0] == "save" || words[0] == "person" ||
                 words[0] == "sign" || words[0] == "event") {
        spot(words);
      } else {
        fail("unknown statement \"" + Excerpt(words[0]) + "\"");
      }
    }
    Close(p_, kMapFile);
    if (rows != kMapRows) fail(IntToStr(rows) + " rows, not " + IntToStr(kMapRows));
    if (!started_) fail("no start");
    for (const MapSpot& s : map_.spots) {
      MapCell& cell =
          map_.cells[static_cast<std::size_t>(s.row)][static_cast<std::size_t>(s.column)];
      cell.spot = s.kind;
      if (s.kind == SpotKind::Person || s.kind == SpotKind::Sign) cell.walkable = false;
    }
    return map_;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw PlatformError("Bad map in " + name_ + ", line " + IntToStr(line_) + ": " + what);
  }

  void tileset(const std::vector<std::string>& words) {
    const std::optional<int> k = words.size() == 2 ? Number(words[1]) : std::nullopt;
    if (!map_.tiles.empty()) fail("a second tileset; a map has one");
    if (!k || *k < 1 || *k > kTilesetCount) fail("a tileset is a number 1-15");
    map_.tileset = *k;
    readTiles();
  }

  // Every record of the tileset: its name line and its block.
  void readTiles() {
    const std::string file = TilesetFileName(map_.tileset);
    OpenForInput(p_, ".\\" + file, 2);
    long fileLine = 0;
    for (int t = 0; t < TilesetTileCount(map_.tileset); ++t) {
      TileRecord tile = ReadTileRecord(file, fileLine, [this] { return ReadLine(p_, 2); });
      map_.tileNames.push_back(std::move(tile.name));
      map_.tiles.push_back(std::move(tile.block));
    }
    Close(p_, 2);
  }

  // A tile by index, by name, or by the beginning of a name up to a "-".
  int tile(const std::string& word) {
    if (map_.tiles.empty()) fail("a legend before the tileset");
    if (const std::optional<int> n = Number(word)) {
      if (*n < 0 || *n >= static_cast<int>(map_.tiles.size())) fail("no tile " + word);
      return *n;
    }
    const auto& names = map_.tileNames;
    auto it = std::find(names.begin(), names.end(), word);
    if (it == names.end())
      it = std::find_if(names.begin(), names.end(),
                        [&](const std::string& n) { return n.rfind(word + "-", 0) == 0; });
    if (it == names.end()) fail("the tileset has no tile \"" + Excerpt(word) + "\"");
    return static_cast<int>(it - names.begin());
  }

  void legend(const std::vector<std::string>& words) {
    if (words.size() < 3 || words[1].size() != 1) fail("a legend is: legend CHARACTER TILE [ROLE]");
    Legend l;
    l.tile = tile(words[2]);
    l.walkable = WalkableKind(map_.tileNames[static_cast<std::size_t>(l.tile)]);
    if (words.size() >= 4) {
      const std::string& role = words[3];
      if (role == "walk") {
        l.walkable = true;
      } else if (role == "block") {
        l.walkable = false;
      } else if (role == "exit" && words.size() == 5 && words[4].size() == 1 &&
                 words[4][0] >= 'A' && words[4][0] <= 'O') {
        l.walkable = true;
        l.spot = SpotKind::Exit;
        l.exitTo = words[4][0];
      } else {
        fail("unknown role \"" + Excerpt(role) + "\"");
      }
    }
    legend_[words[1][0]] = l;
  }

  // Spots are kept until the rows are read, so that they may stand anywhere in the file.
  void spot(const std::vector<std::string>& words) {
    const std::optional<int> c = words.size() == 3 ? Number(words[1]) : std::nullopt;
    const std::optional<int> r = words.size() == 3 ? Number(words[2]) : std::nullopt;
    if (!c || !r || *c < 0 || *c >= kMapColumns || *r < 0 || *r >= kMapRows)
      fail(words[0] + " needs a column 0-39 and a row 0-27");
    if (words[0] == "start") {
      if (started_) fail("a second start");
      started_ = true;
      map_.startColumn = *c;
      map_.startRow = *r;
      return;
    }
    const SpotKind kind = words[0] == "save"     ? SpotKind::Save
                          : words[0] == "person" ? SpotKind::Person
                          : words[0] == "sign"   ? SpotKind::Sign
                                                 : SpotKind::Event;
    for (const MapSpot& s : map_.spots)
      if (s.column == *c && s.row == *r) fail("two spots at one place");
    map_.spots.push_back({kind, *c, *r});
  }

  void row(const std::string& line, int r) {
    if (r >= kMapRows) fail("more than " + IntToStr(kMapRows) + " rows");
    const std::size_t at = line.find("row") + 3;
    if (at >= line.size() || line[at] != ' ') fail("a row is \"row\", one space and 40 characters");
    const std::string text = line.substr(at + 1);
    if (text.size() != kMapColumns)
      fail("a row of " + IntToStr(static_cast<long>(text.size())) + " characters, not 40");
    for (int c = 0; c < kMapColumns; ++c) {
      const auto found = legend_.find(text[static_cast<std::size_t>(c)]);
      if (found == legend_.end())
        fail(std::string("the character \"") + text[static_cast<std::size_t>(c)] +
             "\" has no legend");
      const Legend& l = found->second;
      MapCell& cell = map_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      cell.tile = l.tile;
      cell.walkable = cell.ground = l.walkable;
      cell.spot = l.spot;
      cell.exitTo = l.exitTo;
    }
  }

  Program& p_;
  std::string name_;
  long line_ = 0;
  MapScreen map_;
  std::map<char, Legend> legend_;
  bool started_ = false;
};

}  // namespace

std::vector<IndexedPassage> ReadStoryIndex(Program& p, char mapCode) {
  std::vector<IndexedPassage> passages;
  const std::string file = ".\\DATA\\STORY.IDX";
  if (!FileSize(p, file)) return passages;
  OpenForInput(p, file, kMapFile);
  long line = 0;
  while (!AtEnd(p, kMapFile)) {
    const std::vector<std::string> words = Words(ReadLine(p, kMapFile));
    ++line;
    if (words.empty() || words[0][0] == '#') continue;
    const std::optional<int> n = words.size() >= 3 ? Number(words[1]) : std::nullopt;
    SpotKind kind = SpotKind::None;
    const bool then = words.size() >= 3 && words[2] == "then";
    if (words.size() >= 3) {
      if (words[2] == "person") kind = SpotKind::Person;
      if (words[2] == "sign") kind = SpotKind::Sign;
      if (words[2] == "event") kind = SpotKind::Event;
    }
    if (words[0].size() != 1 || !n || (kind == SpotKind::None && !then))
      throw PlatformError("Bad story index in DATA\\STORY.IDX, line " + IntToStr(line));
    if (words[0][0] != mapCode) continue;
    if (then) {
      if (passages.empty())
        throw PlatformError("Bad story index in DATA\\STORY.IDX, line " + IntToStr(line) +
                            ": \"then\" follows no passage of its map");
      passages.back().then.push_back(*n);
      continue;
    }
    std::string who;
    for (std::size_t i = 3; i < words.size(); ++i) who += (i > 3 ? " " : "") + words[i];
    passages.push_back({*n, kind, who, {}});
  }
  Close(p, kMapFile);
  return passages;
}

MapScreen ReadMap(Program& p, char mapCode) {
  MapScreen map = MapReader(p, mapCode).read();
  // People, signs and events take the index's passages of their kind in the order of the file.
  const std::vector<IndexedPassage> index = ReadStoryIndex(p, mapCode);
  for (SpotKind kind : {SpotKind::Person, SpotKind::Sign, SpotKind::Event}) {
    auto next = index.begin();
    for (const MapSpot& s : map.spots) {
      if (s.kind != kind) continue;
      next =
          std::find_if(next, index.end(), [&](const IndexedPassage& i) { return i.kind == kind; });
      if (next == index.end()) break;
      MapCell& cell =
          map.cells[static_cast<std::size_t>(s.row)][static_cast<std::size_t>(s.column)];
      cell.passage = next->passage;
      cell.then = next->then;
      cell.who = next->who;
      ++next;
    }
  }
  // A person nobody speaks for is not there.
  for (auto& row : map.cells)
    for (MapCell& cell : row)
      if (cell.spot == SpotKind::Person && cell.passage == 0) {
        cell.spot = SpotKind::None;
        cell.walkable = cell.ground;
      }
  return map;
}

}  // namespace qm
