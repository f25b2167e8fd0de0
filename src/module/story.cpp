/*
 * Parses the story index into entries and chains, then tells from the progress flags what has been
 * read and what may be read next. IndexReader takes the lines one by one; done() must follow the
 * last of them, since flag blocks and links between maps are settled once all entries are known.
 * Chains hold indices into the entries. A chain's position, the number of its passages read, is
 * kept in the game state, and open ways and nibs held are worked out from it at each call.
 */
#include "module/story.h"

#include <algorithm>
#include <optional>

#include "core/helpers.h"
#include "module/words.h"
#include "platform/error.h"
#include "platform/files.h"

namespace qm {
namespace {

constexpr const char* kIndexFile = ".\\DATA\\STORY.IDX";
constexpr int kIndexFileNumber = 3;

// The count of set flags that stands for a position: the position's share of the flags, rounded.
int Level(int position, int steps, int flags) {
  // Adding half the divisor rounds halves up. With 25 steps and 19 flags, position 2 gives (76 +
  // 25) / 50 = 2, and position 3 gives (114 + 25) / 50 = 2 as well. steps must not be 0.
  return (2 * position * flags + steps) / (2 * steps);
}

class IndexReader {
 public:
  explicit IndexReader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw PlatformError("Bad story index in " + file_ + ", line " + IntToStr(line_) + ": " + what);
  }

  void line(const std::string& text) {
    // Counted before anything is skipped, so that notes and blank lines keep the numbers in
    // messages right.
    ++line_;
    const std::vector<std::string> w = Words(text);
    if (w.empty() || w[0][0] == '#') return;
    if (w.size() < 6) fail("a line is: MAP PASSAGE AFTER MARKS KIND WHO");
    StoryEntry e;
    e.line = line_;
    if (w[0].size() != 1 || w[0][0] < 'A' || w[0][0] > 'O') fail("a map is a letter A-O");
    e.map = w[0][0];
    const std::optional<int> n = Number(w[1]);
    if (!n || *n < 1) fail("a passage is a number from 1");
    e.passage = *n;
    if (w[2] != "-") {
      const std::optional<int> after = Number(w[2]);
      if (!after || *after < 1) fail("AFTER is a passage or \"-\"");
      e.after = *after;
    }
    marks(e, w[3]);
    if (w[4] == "person")
      e.kind = SpotKind::Person;
    else if (w[4] == "sign")
      e.kind = SpotKind::Sign;
    else if (w[4] == "event")
      e.kind = SpotKind::Event;
    else if (w[4] == "then")
      e.then = true;
    else
      fail("unknown kind \"" + w[4].substr(0, 20) + "\"");
    for (std::size_t i = 5; i < w.size(); ++i) e.who += (i > 5 ? " " : "") + w[i];
    // Passage numbers must be unique over all maps, since the lookups go by passage alone and take
    // the first match.
    for (const StoryEntry& other : entries_)
      if (other.passage == e.passage)
        fail("passage " + w[1] + " again (first on line " + IntToStr(other.line) + ")");
    place(e);
  }

  std::pair<std::vector<StoryEntry>, std::vector<StoryChain>> done() {
    for (StoryChain& c : chains_) {
      const long n = static_cast<long>(c.steps.size());
      if (c.startsAfter == 0) {
        const std::size_t at = kRoute.find(c.map);
        // Every letter A-O is in kRoute, so the search succeeds: M, at 0, gets flags 2-20, and B,
        // at 1, gets 21-39.
        c.firstFlag = kFirstPlaceFlag + static_cast<int>(at) * kPlaceFlags;
        c.flagCount = kPlaceFlags;
      } else {
        c.firstFlag = kHomeFirstFlag;
        c.flagCount = kHomeFlags;
      }
      // Within these bounds only the last position sets every flag, and no count has more than two
      // positions. With 4 flags and 8 steps, positions 7 and 8 would both round to 4 and set the
      // same flags; 7 steps still fit.
      if (n < c.flagCount || n >= 2 * c.flagCount) {
        line_ = entries_[static_cast<std::size_t>(c.steps.back())].line;
        fail("map " + std::string(1, c.map) + "'s story of " + IntToStr(n) +
             " placed passages does not fit its " + IntToStr(c.flagCount) +
             " progress flags (it needs " + IntToStr(c.flagCount) + "-" +
             IntToStr(2 * c.flagCount - 1) + ")");
      }
    }
    // A second story that follows a "then" passage begins when the spot it is read at has been.
    for (StoryChain& c : chains_) {
      if (c.startsAfter == 0) continue;
      const auto after = std::find_if(entries_.begin(), entries_.end(), [&](const StoryEntry& e) {
        return e.passage == c.startsAfter;
      });
      // Checked only now because the passage may stand on a later line than the story it starts.
      if (after == entries_.end()) {
        line_ = entries_[static_cast<std::size_t>(c.steps.front())].line;
        fail("it follows passage " + IntToStr(c.startsAfter) + ", which the index does not hold");
      }
      // The start moves from a "then" passage to its spot, because isRead() knows only passages in
      // chains. If 41 is read straight after the placed 40, a story that follows 41 waits for 40;
      // without this it would never open.
      for (const StoryEntry& e : entries_)
        for (int f : e.follows)
          if (entries_[static_cast<std::size_t>(f)].passage == c.startsAfter)
            c.startsAfter = e.passage;
    }
    for (char map : kRoute)
      if (std::none_of(chains_.begin(), chains_.end(),
                       [&](const StoryChain& c) { return c.map == map; }))
        fail("map " + std::string(1, map) + " has no passages");
    return {std::move(entries_), std::move(chains_)};
  }

 private:
  void marks(StoryEntry& e, const std::string& text) {
    if (text == "-") return;
    std::size_t from = 0;
    // The loop ends when from passes the size: "nib,opens-B" has 11 characters, and after its
    // second mark from is 12. A comma at the end leaves an empty mark, which is refused as
    // unknown.
    while (from <= text.size()) {
      const std::size_t comma = std::min(text.find(',', from), text.size());
      const std::string mark = text.substr(from, comma - from);
      from = comma + 1;
      if (mark == "nib") {
        e.nib = true;
      } else if (mark == "seven-nibs") {
        e.sevenNibs = true;
      } else if (mark == "ends") {
        e.ends = true;
      } else if (mark.rfind("opens-", 0) == 0 && mark.size() == 7 && mark[6] >= 'A' &&
                 mark[6] <= 'O') {
        e.opens = mark[6];
      } else if (mark.rfind("fight-", 0) == 0 && Number(mark.substr(6)) &&
                 *Number(mark.substr(6)) >= 1 && *Number(mark.substr(6)) <= 29) {
        e.fight = *Number(mark.substr(6));
      } else {
        fail("unknown mark \"" + mark.substr(0, 20) + "\"");
      }
    }
  }

  // A placed passage goes on its map's chain, a "then" passage after the one before it.
  void place(StoryEntry& e) {
    int last = -1;  // the map's entry before this one
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
      if (entries_[static_cast<std::size_t>(i)].map == e.map) {
        last = i;
        break;
      }
    // The index the entry will have once pushed. Links and steps hold indices, which stay good
    // when the vector grows.
    const int index = static_cast<int>(entries_.size());
    if (e.then) {
      if (last < 0) fail("\"then\" follows no passage of its map");
      if (e.after != entries_[static_cast<std::size_t>(last)].passage)
        fail("a \"then\" passage follows the line before it, passage " +
             IntToStr(entries_[static_cast<std::size_t>(last)].passage));
      if (e.opens || e.nib || e.sevenNibs)
        fail("only a placed passage opens a way, holds a nib or waits for the nibs");
      int spot = last;
      while (entries_[static_cast<std::size_t>(spot)].then) --spot;
      entries_.push_back(e);
      entries_[static_cast<std::size_t>(spot)].follows.push_back(index);
      return;
    }
    int lastPlaced = last;
    while (lastPlaced >= 0 && (entries_[static_cast<std::size_t>(lastPlaced)].then ||
                               entries_[static_cast<std::size_t>(lastPlaced)].map != e.map))
      --lastPlaced;
    const bool first = lastPlaced < 0;
    if (first && e.after != 0) fail("a map's first passage follows nothing (\"-\")");
    const bool continues =
        !first && e.after == entries_[static_cast<std::size_t>(lastPlaced)].passage;
    if (!first && !continues) {
      // A second story of the map, begun by a passage of another map.
      const auto other = std::find_if(entries_.begin(), entries_.end(),
                                      [&](const StoryEntry& x) { return x.passage == e.after; });
      const bool ofThisMap = other != entries_.end() && other->map == e.map;
      if (e.after == 0 || ofThisMap)
        fail("passage " + IntToStr(e.passage) + " follows " +
             (e.after ? IntToStr(e.after) : std::string("nothing")) +
             ", not the map's passage before it, " +
             IntToStr(entries_[static_cast<std::size_t>(lastPlaced)].passage));
      // A second story is kept in the one block at kHomeFirstFlag, so two of them would overwrite
      // each other's position.
      if (std::count_if(chains_.begin(), chains_.end(),
                        [](const StoryChain& c) { return c.startsAfter != 0; }) > 0)
        fail("only one map may have a second story");
    }
    entries_.push_back(e);
    if (continues) {
      // The last step tells the map's own story from its second one. Once the second has begun,
      // later lines can only continue that one, as lastPlaced is then in it.
      for (StoryChain& c : chains_)
        if (c.map == e.map && !c.steps.empty() && c.steps.back() == lastPlaced)
          c.steps.push_back(index);
    } else {
      // The flag block stays 0 until done() fills it in.
      chains_.push_back({e.map, first ? 0 : e.after, {index}, 0, 0});
    }
  }

  std::string file_;
  long line_ = 0;
  std::vector<StoryEntry> entries_;
  std::vector<StoryChain> chains_;
};

}  // namespace

std::vector<bool> PositionFlags(int position, int steps, int flags) {
  std::vector<bool> set(static_cast<std::size_t>(flags), false);
  const int level = Level(position, steps, flags);
  // The second position of a count gives up its topmost flag for the last one, so the count stays
  // the same. With 25 steps and 19 flags, position 2 sets flags 0 and 1, and position 3 sets 0 and
  // 18.
  const bool second = position > 0 && Level(position - 1, steps, flags) == level;
  for (int f = 0; f < (second ? level - 1 : level); ++f) set[static_cast<std::size_t>(f)] = true;
  if (second) set.back() = true;
  return set;
}

int PositionOfFlags(const std::vector<bool>& set, int steps) {
  const int flags = static_cast<int>(set.size());
  const int count = static_cast<int>(std::count(set.begin(), set.end(), true));
  // The last flag marks a second position unless all are set, when it is just part of the full
  // count. The set must not be empty, as back() is read.
  const bool second = set.back() && count < flags;
  // Levels never fall as the position grows, so the first match is the lower of a pair: with 25
  // steps and 19 flags, a count of 2 finds 2, or 3 when the last flag is set.
  for (int position = 0; position <= steps; ++position)
    if (Level(position, steps, flags) == count)
      return second && position < steps && Level(position + 1, steps, flags) == count ? position + 1
                                                                                      : position;
  return steps;
}

Story Story::FromLines(const std::vector<std::string>& lines, const std::string& file) {
  IndexReader reader(file);
  for (const std::string& l : lines) reader.line(l);
  Story story;
  std::tie(story.entries_, story.chains_) = reader.done();
  return story;
}

Story Story::Read(Program& p) {
  std::vector<std::string> lines;
  OpenForInput(p, kIndexFile, kIndexFileNumber);
  while (!AtEnd(p, kIndexFileNumber)) lines.push_back(ReadLine(p, kIndexFileNumber));
  // Closed before parsing, so a bad line does not leave the file number open.
  Close(p, kIndexFileNumber);
  return FromLines(lines, "DATA\\STORY.IDX");
}

const StoryEntry* Story::entry(int passage) const {
  for (const StoryEntry& e : entries_)
    if (e.passage == passage) return &e;
  return nullptr;
}

std::vector<const StoryEntry*> Story::placed(char map) const {
  std::vector<const StoryEntry*> out;
  for (const StoryEntry& e : entries_)
    if (e.map == map && !e.then) out.push_back(&e);
  return out;
}

int Story::position(const GameState& g, const StoryChain& c) const {
  std::vector<bool> set;
  // Flags are numbered from 1 and the array from 0, hence the - 1. A value other than 1 counts as
  // not set.
  for (int f = 0; f < c.flagCount; ++f)
    set.push_back(g.progressFlags[static_cast<std::size_t>(c.firstFlag - 1 + f)] == 1);
  return PositionOfFlags(set, static_cast<int>(c.steps.size()));
}

void Story::setPosition(GameState& g, const StoryChain& c, int position) const {
  const std::vector<bool> set =
      PositionFlags(position, static_cast<int>(c.steps.size()), c.flagCount);
  for (int f = 0; f < c.flagCount; ++f)
    g.progressFlags[static_cast<std::size_t>(c.firstFlag - 1 + f)] =
        set[static_cast<std::size_t>(f)] ? 1 : 0;
}

const StoryChain* Story::chainOf(int passage, int* step) const {
  for (const StoryChain& c : chains_)
    for (std::size_t s = 0; s < c.steps.size(); ++s)
      if (entries_[static_cast<std::size_t>(c.steps[s])].passage == passage) {
        *step = static_cast<int>(s);
        return &c;
      }
  return nullptr;
}

bool Story::isRead(const GameState& g, int passage) const {
  int step = 0;
  const StoryChain* c = chainOf(passage, &step);
  // Steps count from 0, so at position 3 steps 0-2 are read and step 3 is next. For a "then"
  // passage, which is in no chain, the answer is false.
  return c && step < position(g, *c);
}

bool Story::isOpen(const GameState& g, int passage) const {
  int step = 0;
  const StoryChain* c = chainOf(passage, &step);
  if (!c || step != position(g, *c)) return false;
  if (c->startsAfter && !isRead(g, c->startsAfter)) return false;
  const StoryEntry& e =
      entries_[static_cast<std::size_t>(c->steps[static_cast<std::size_t>(step)])];
  return !e.sevenNibs || nibsHeld(g) == kNibCount;
}

void Story::markRead(GameState& g, int passage) const {
  int step = 0;
  const StoryChain* c = chainOf(passage, &step);
  // Only the next passage moves the chain on, so marking one twice changes nothing. The chain's
  // start and the nibs are not tested here; isOpen() does that.
  if (c && step == position(g, *c)) setPosition(g, *c, step + 1);
}

bool Story::wayOpen(const GameState& g, char from, char to) const {
  for (const StoryEntry& e : entries_)
    if (e.map == from && e.opens == to && !isRead(g, e.passage)) return false;
  return true;
}

int Story::nibsHeld(const GameState& g) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const StoryEntry& e) {
    return e.nib && isRead(g, e.passage);
  }));
}

const StoryChain* Story::chainStartedBy(int passage) const {
  // The first test keeps passage 0 from matching a place's own story, whose startsAfter is 0.
  for (const StoryChain& c : chains_)
    if (c.startsAfter && c.startsAfter == passage) return &c;
  return nullptr;
}

bool Story::placeVisited(const GameState& g, char map) const {
  // Only the map's own story counts, not a second one.
  for (const StoryChain& c : chains_)
    if (c.map == map && !c.startsAfter) return position(g, c) > 0;
  return false;
}

std::vector<int> Story::beasts(char map) const {
  std::vector<int> found;
  for (const StoryEntry& e : entries_)
    if (e.map == map && e.fight && std::find(found.begin(), found.end(), e.fight) == found.end())
      found.push_back(e.fight);
  return found;
}

}  // namespace qm
