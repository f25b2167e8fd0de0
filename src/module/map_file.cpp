/*
 * Turns a map's text file and its tileset into a MapScreen, checks that screen against the story
 * index, and answers who stands where and where the hero may go. MapReader goes through the
 * statements in order, filling cells from rows and holding spots back until the end, when it
 * stamps them on the grid. ReadMap then runs CheckSpots on the result and throws the first fault.
 * The later queries share the list of present people, which are indices into map.spots:
 * PeoplePresent makes it from the game state, and PersonAt and Walkable take it as an argument.
 */
#include "module/map_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/helpers.h"
#include "core/tileset_file.h"
#include "module/words.h"
#include "platform/error.h"
#include "platform/files.h"

namespace qm {
namespace {

// The map stays open on this number while readTiles reads the tileset on number 2, so the two must
// differ.
constexpr int kMapFile = 1;

// The kind of a tile is its name up to the first "-"; these kinds can be walked on.
bool WalkableKind(std::string_view name) {
  // A name without "-" is its own kind, since substr then takes the whole of it: "floor-stone"
  // gives "floor", and "door" stays "door".
  const std::string_view kind = name.substr(0, name.find('-'));
  for (std::string_view k : {"floor", "path", "grass", "door", "stairs", "bridge", "save", "deco"})
    if (kind == k) return true;
  return false;
}

// What one map character stands for. exitTo stays 0 unless the role is an exit.
struct Legend {
  int tile = 0;
  bool walkable = true;
  SpotKind spot = SpotKind::None;
  char exitTo = 0;
};

// Reads one map by way of a single call of read(). Any fault throws at once through fail(), so a
// half-filled map_ does not get out.
class MapReader {
 public:
  MapReader(Program& p, char code, const Sprites& sprites)
      : p_(p), sprites_(sprites), name_("DATA\\" + MapFileName(code)) {
    map_.code = code;
  }

  // The order of statements matters in part: the tileset must come before a legend, and a
  // character's legend before the first row that uses it. Spots, start, save and home may stand
  // anywhere.
  MapScreen read() {
    OpenForInput(p_, ".\\" + name_, kMapFile);
    int rows = 0;
    while (!AtEnd(p_, kMapFile)) {
      const std::string line = ReadLine(p_, kMapFile);
      ++line_;
      const std::vector<std::string> words = Words(line);
      // The test for empty comes first because words[0] does not exist on a blank line. Such lines
      // are still counted in line_.
      if (words.empty() || words[0][0] == '#') continue;
      if (words[0] == "tileset") {
        tileset(words);
      } else if (words[0] == "legend") {
        legend(words);
      } else if (words[0] == "row") {
        // row() gets the count before it grows, so the first row is 0 and the last allowed one is
        // 27.
        row(line, rows++);
      } else if (words[0] == "start" || words[0] == "save" || words[0] == "home") {
        place(words);
      } else if (words[0] == "person" || words[0] == "sign" || words[0] == "event") {
        spot(words);
      } else {
        fail("unknown statement \"" + Excerpt(words[0]) + "\"");
      }
    }
    Close(p_, kMapFile);
    // Only too few rows can be caught here, as row() has already refused a 29th.
    if (rows != kMapRows) fail(IntToStr(rows) + " rows, not " + IntToStr(kMapRows));
    if (!started_) fail("no start");
    if (map_.saveColumn < 0) fail("no save point");
    // Spots go on the grid only now, because row() overwrites the spot of each cell it fills. An
    // index pushed here is a position in map_.spots, so that vector must keep its order from now
    // on.
    for (std::size_t i = 0; i < map_.spots.size(); ++i) {
      const MapSpot& s = map_.spots[i];
      MapCell& cell =
          map_.cells[static_cast<std::size_t>(s.row)][static_cast<std::size_t>(s.column)];
      // Stamping a spot here would wipe out the exit. line_ is set back to the spot's own line so
      // that the message names it and not the end of the file.
      if (cell.spot == SpotKind::Exit) {
        line_ = s.line;
        fail("a spot on an exit");
      }
      cell.spot = s.kind;
      cell.spotIndices.push_back(static_cast<int>(i));
    }
    MapCell& save = map_.cells[static_cast<std::size_t>(map_.saveRow)]
                              [static_cast<std::size_t>(map_.saveColumn)];
    // A person, sign, event or exit on the save point keeps its cell's kind; saveColumn and
    // saveRow still hold the place.
    if (save.spot == SpotKind::None) save.spot = SpotKind::Save;
    return map_;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw PlatformError("Bad map in " + name_ + ", line " + IntToStr(line_) + ": " + what);
  }

  void tileset(const std::vector<std::string>& words) {
    const std::optional<int> k = words.size() == 2 ? Number(words[1]) : std::nullopt;
    // Loaded tiles double as the sign that a tileset has been read, so no separate flag is needed.
    if (!map_.tiles.empty()) fail("a second tileset; a map has one");
    if (!k || *k < 1 || *k > kTilesetCount) fail("a tileset is a number 1-15");
    map_.tileset = *k;
    readTiles();
  }

  // Every record of the tileset: its name line and its block.
  void readTiles() {
    // The tileset's lines are counted in fileLine, apart from line_, which must keep pointing at
    // the map's tileset statement. Names and blocks are pushed together, so one index serves both
    // vectors.
    const std::string file = TilesetFileName(map_.tileset);
    OpenForInput(p_, ".\\" + file, 2);
    long fileLine = 0;
    map_.tiles.clear();
    map_.tileNames.clear();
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
    // A number is taken as an index before any name is tried.
    if (const std::optional<int> n = Number(word)) {
      if (*n < 0 || *n >= static_cast<int>(map_.tiles.size())) fail("no tile " + word);
      return *n;
    }
    const auto& names = map_.tileNames;
    // A whole name wins over a beginning. The "-" added in the second search makes "wall" match
    // "wall-brick" but not "wallpaper", and the first match in tileset order is taken.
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
    // The tile's kind gives the default, which a role below may override in either direction.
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
    // A second legend for a character replaces the first for the rows that follow. Rows already
    // read keep their values, since row() copies them into the cells.
    legend_[words[1][0]] = l;
  }

  std::pair<int, int> position(const std::vector<std::string>& words) {
    // The size is tested before the words are indexed, so a short statement ends in the message
    // below. Longer ones pass, because spots carry more words after the position.
    const std::optional<int> c = words.size() >= 3 ? Number(words[1]) : std::nullopt;
    const std::optional<int> r = words.size() >= 3 ? Number(words[2]) : std::nullopt;
    if (!c || !r || *c < 0 || *c >= kMapColumns || *r < 0 || *r >= kMapRows)
      fail(words[0] + " needs a column 0-39 and a row 0-27");
    return {*c, *r};
  }

  void place(const std::vector<std::string>& words) {
    if (words.size() != 3) fail(words[0] + " is: " + words[0] + " COLUMN ROW");
    const auto [c, r] = position(words);
    if (words[0] == "start") {
      // A start needs its own flag because column 0, row 0 is a valid place and also the default.
      // The save point and the home use -1 as "not set" instead.
      if (started_) fail("a second start");
      started_ = true;
      map_.startColumn = c;
      map_.startRow = r;
    } else if (words[0] == "save") {
      if (map_.saveColumn >= 0) fail("a second save point");
      map_.saveColumn = c;
      map_.saveRow = r;
    } else {
      if (map_.homeColumn >= 0) fail("a second home");
      map_.homeColumn = c;
      map_.homeRow = r;
    }
  }

  // Spots are kept until the rows are read, so that they may stand anywhere in the file.
  void spot(const std::vector<std::string>& words) {
    const auto [c, r] = position(words);
    MapSpot s;
    s.kind = words[0] == "person" ? SpotKind::Person
             : words[0] == "sign" ? SpotKind::Sign
                                  : SpotKind::Event;
    s.column = c;
    s.row = r;
    s.line = line_;
    // A person has a FIGURE as word 4, so WHO begins at word 5; for signs and events it begins at
    // word 4. A statement that ends before that word has no WHO and is refused.
    const std::size_t whoFrom = s.kind == SpotKind::Person ? 5 : 4;
    if (words.size() <= whoFrom)
      fail(std::string(words.size() == 3 ? "a spot with no passage: " : "") +
           (words[0] == "person" ? "a person is: person COLUMN ROW PASSAGE FIGURE WHO"
                                 : words[0] + " is: " + words[0] + " COLUMN ROW PASSAGE WHO"));
    const std::optional<int> n = Number(words[3]);
    if (!n || *n < 1) fail("a passage is a number from 1, not \"" + words[3].substr(0, 20) + "\"");
    s.passage = *n;
    if (s.kind == SpotKind::Person) {
      s.figureName = words[4];
      // An unknown figure is not refused here; CheckSpots looks the name up again and judges it.
      s.figure = FigureIndex(sprites_, s.figureName);
    }
    // The words are joined by single spaces, so a run of blanks inside WHO becomes one before it
    // is compared with the story index.
    for (std::size_t i = whoFrom; i < words.size(); ++i)
      s.who += (i > whoFrom ? " " : "") + words[i];
    // One person may stand at one place for several passages; other spots have a place each.
    for (const MapSpot& other : map_.spots)
      if (other.column == c && other.row == r &&
          (s.kind != SpotKind::Person || other.kind != SpotKind::Person ||
           other.figureName != s.figureName))
        fail("two spots at one place (the other on line " + IntToStr(other.line) + ")");
    map_.spots.push_back(std::move(s));
  }

  void row(const std::string& line, int r) {
    if (r >= kMapRows) fail("more than " + IntToStr(kMapRows) + " rows");
    // The raw line is used because the map characters must keep their exact columns. In "row
    // ####..." the word ends at 3, the space is at 3 and the text starts at 4; blanks before "row"
    // only shift this.
    const std::size_t at = line.find("row") + 3;
    if (at >= line.size() || line[at] != ' ') fail("a row is \"row\", one space and 40 characters");
    const std::string text = line.substr(at + 1);
    // Blanks at the end of the line count as characters too.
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
      cell.ground = l.walkable;
      cell.spot = l.spot;
      cell.exitTo = l.exitTo;
    }
  }

  Program& p_;
  const Sprites& sprites_;
  std::string name_;
  // Raised before a line is handled, so the first line is 1.
  long line_ = 0;
  MapScreen map_;
  std::map<char, Legend> legend_;
  bool started_ = false;
};

// The passages that are open or read when a map's story has come `upTo` steps along its runs in
// order (the place's own, then the walk home), the step itself open.
std::set<int> VisibleAt(const std::vector<const StoryEntry*>& order, std::size_t upTo) {
  // The step upTo is included: with passages 4, 7, 9 in order and upTo 1, the set is 4 and 7.
  std::set<int> visible;
  for (std::size_t i = 0; i <= upTo && i < order.size(); ++i) visible.insert(order[i]->passage);
  return visible;
}

// Gives the person spots left when each WHO stands only at their latest visible passage. Later
// means further on in the story's entries, not a higher passage number. If one WHO has visible
// passages at entries 3 and 8, only the spot of entry 8 is kept.
std::vector<int> PresentAmong(const MapScreen& map, const Story& story,
                              const std::set<int>& visible) {
  std::vector<int> present;
  auto order = [&](int passage) {
    const StoryEntry* e = story.entry(passage);
    // The difference is an index only as long as entry() points into the vector that entries()
    // returns. A passage without an entry ranks before the rest.
    return e ? e - story.entries().data() : -1;
  };
  for (std::size_t i = 0; i < map.spots.size(); ++i) {
    const MapSpot& s = map.spots[i];
    if (s.kind != SpotKind::Person || !visible.count(s.passage)) continue;
    const bool movedOn = std::any_of(map.spots.begin(), map.spots.end(), [&](const MapSpot& o) {
      // WHO is compared as text, so two spellings would count as two people, both standing.
      return o.kind == SpotKind::Person && o.who == s.who && visible.count(o.passage) &&
             order(o.passage) > order(s.passage);
    });
    if (!movedOn) present.push_back(static_cast<int>(i));
  }
  return present;
}

}  // namespace

std::string MapFileName(char mapCode) {
  return std::string(1, mapCode) + ".MAP";
}

MapScreen ReadMapFile(Program& p, char mapCode, const Sprites& sprites) {
  return MapReader(p, mapCode, sprites).read();
}

// Collects faults instead of throwing, so a caller can list them together. It makes three passes:
// each spot against its story entry, the placed passages that have no spot, and a walk through the
// story looking for doubled speakers.
std::vector<MapFault> CheckSpots(const MapScreen& map, const Story& story, const Sprites& sprites) {
  std::vector<MapFault> faults;
  const std::string code(1, map.code);
  std::map<int, const MapSpot*> placed;
  for (const MapSpot& s : map.spots) {
    const StoryEntry* e = story.entry(s.passage);
    const std::string n = IntToStr(s.passage);
    if (!e || e->map != map.code) {
      faults.push_back({s.line, "passage " + n + " is not one of map " + code +
                                    "'s in the story index: a spot with no passage"});
      // The later tests compare with this map's entry, so they would mean nothing here. The spot
      // also stays out of placed.
      continue;
    }
    if (e->then) {
      faults.push_back({s.line, "passage " + n + " is read after passage " + IntToStr(e->after) +
                                    " at its spot (\"then\" in the story index, line " +
                                    IntToStr(e->line) + "): a spot with no passage"});
      continue;
    }
    if (e->kind != s.kind)
      faults.push_back({s.line, "passage " + n + " is not a " +
                                    (s.kind == SpotKind::Person ? "person"
                                     : s.kind == SpotKind::Sign ? "sign"
                                                                : "event") +
                                    " in the story index (line " + IntToStr(e->line) + ")"});
    if (e->who != s.who)
      faults.push_back({s.line, "passage " + n + " is \"" + e->who.substr(0, 30) +
                                    "\" in the story index (line " + IntToStr(e->line) +
                                    "), not \"" + s.who.substr(0, 30) + "\""});
    if (s.kind == SpotKind::Person && FigureIndex(sprites, s.figureName) < 0 &&
        !kUnknownFiguresFallBack)
      faults.push_back({s.line, "no figure \"" + s.figureName.substr(0, 20) + "\" in SPRITES.DAT"});
    // A spot of the wrong kind or WHO still counts as placed, so its passage is not reported again
    // below as standing nowhere. emplace keeps the first spot, and further copies name that one's
    // line.
    const auto [it, fresh] = placed.emplace(s.passage, &s);
    if (!fresh)
      faults.push_back({s.line, "passage " + n + " at two spots (the other on line " +
                                    IntToStr(it->second->line) + ")"});
  }
  for (const StoryEntry* e : story.placed(map.code))
    if (!placed.count(e->passage))
      faults.push_back({0, "passage " + IntToStr(e->passage) + " (" + e->who.substr(0, 30) +
                               ", line " + IntToStr(e->line) +
                               " of the story index) stands at no spot"});
  // The speakers with portraits, at every step of the map's story.
  std::vector<const StoryEntry*> order;
  for (const StoryChain& c : story.chains())
    if (c.map == map.code)
      for (int step : c.steps) order.push_back(&story.entries()[static_cast<std::size_t>(step)]);
  // Two spots can clash at many steps of the story; keeping the pair of their lines reports them
  // once.
  std::set<std::pair<long, long>> reported;
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::map<std::string, const MapSpot*> standing;
    // Each round treats step k as the open one and those before it as read, which gives the people
    // standing at that moment.
    for (int i : PresentAmong(map, story, VisibleAt(order, k))) {
      const MapSpot& s = map.spots[static_cast<std::size_t>(i)];
      if (std::find(kSpeakerFigures.begin(), kSpeakerFigures.end(), s.figureName) ==
          kSpeakerFigures.end())
        continue;
      const auto [it, fresh] = standing.emplace(s.figureName, &s);
      // Two spots on the same cell are no clash, since one person may stand there for several
      // passages.
      const bool elsewhere = it->second->column != s.column || it->second->row != s.row;
      if (!fresh && elsewhere && reported.insert({it->second->line, s.line}).second)
        faults.push_back({std::max(s.line, it->second->line),
                          "the speaker \"" + s.figureName + "\" stands at two spots at once, " +
                              "at passages " + IntToStr(it->second->passage) + " and " +
                              IntToStr(s.passage) + " (lines " + IntToStr(it->second->line) +
                              " and " + IntToStr(s.line) + ")"});
    }
  }
  std::sort(faults.begin(), faults.end(),
            [](const MapFault& a, const MapFault& b) { return a.line < b.line; });
  return faults;
}

MapScreen ReadMap(Program& p, char mapCode, const Story& story, const Sprites& sprites) {
  MapScreen map = ReadMapFile(p, mapCode, sprites);
  const std::vector<MapFault> faults = CheckSpots(map, story, sprites);
  if (!faults.empty()) {
    const MapFault& f = faults.front();
    throw PlatformError("Bad map in DATA\\" + MapFileName(mapCode) +
                        (f.line ? ", line " + IntToStr(f.line) : std::string()) + ": " + f.what);
  }
  return map;
}

std::vector<int> PeoplePresent(const MapScreen& map, const Story& story, const GameState& g) {
  std::set<int> visible;
  // Passages of signs and events may get into the set too; PresentAmong passes over them because
  // it looks at persons only.
  for (const MapSpot& s : map.spots)
    if (story.isRead(g, s.passage) || story.isOpen(g, s.passage)) visible.insert(s.passage);
  return PresentAmong(map, story, visible);
}

bool Walkable(const MapScreen& map, const std::vector<int>& present, int column, int row) {
  // This must come before map.at, which does not check its range. Callers may therefore ask about
  // a cell just off the edge.
  if (column < 0 || row < 0 || column >= kMapColumns || row >= kMapRows) return false;
  const MapCell& cell = map.at(column, row);
  if (!cell.ground) return false;
  if (cell.spot == SpotKind::Sign) return false;
  // A person's cell is free while none of its people are present, for example before their passage
  // opens or after they have moved on.
  if (cell.spot == SpotKind::Person) return PersonAt(map, present, column, row) < 0;
  return true;
}

int PersonAt(const MapScreen& map, const std::vector<int>& present, int column, int row) {
  // The cell must lie on the map, as nothing is checked here.
  const MapCell& cell = map.at(column, row);
  if (cell.spot != SpotKind::Person) return -1;
  // With several present at one cell, the first in file order is the answer.
  for (int i : cell.spotIndices)
    if (std::find(present.begin(), present.end(), i) != present.end()) return i;
  return -1;
}

// Looks at each exit leading back to `from` and keeps the free neighbour cell of the one nearest
// to where the hero left.
std::pair<int, int> EntryFrom(const MapScreen& map, char from, int column, int row, int dc,
                              int dr) {
  std::optional<std::pair<int, int>> best;
  int bestDistance = 0;
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      const MapCell& cell = map.at(c, r);
      if (cell.spot != SpotKind::Exit || cell.exitTo != from) continue;
      // The exits of two maps face each other: a step east leaves by the east edge and comes in
      // at the west one, so rows count where the step is across, columns where it is along.
      const int distance = dc != 0 ? std::abs(r - row) : dr != 0 ? std::abs(c - column) : 0;
      // Sides are tried straight on first, then the two across, then back: for a step east, (1,0),
      // (0,1), (0,-1), (-1,0). Leaving east at row 12, an exit at row 13 has distance 1 and beats
      // one at row 10 with distance 2.
      for (auto [sc, sr] : {std::pair{dc, dr}, {dr, dc}, {-dr, -dc}, {-dc, -dr}}) {
        const int nc = c + sc, nr = r + sr;
        // Another exit cell is passed over, so the hero does not arrive standing on a way out.
        if ((sc == 0 && sr == 0) || !Walkable(map, {}, nc, nr) ||
            map.at(nc, nr).spot == SpotKind::Exit)
          continue;
        // Only a smaller distance replaces the best, so on a tie the exit found first, from the
        // top row down and left to right, stays.
        if (!best || distance < bestDistance) {
          best = std::pair{nc, nr};
          bestDistance = distance;
        }
        // One fitting side is enough for an exit; without this a worse side could be taken for the
        // same exit if none were chosen before.
        break;
      }
    }
  // The start also serves when exits lead back but none has a free side.
  return best.value_or(std::pair{map.startColumn, map.startRow});
}

}  // namespace qm
