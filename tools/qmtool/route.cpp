// qmtool route: the key script that plays the whole story in the map module, from a new game's
// hand-off in Roud to the closing screen: every place in the route's order, every placed passage
// where its spot stands and in the story's order, a save at each place's save point, and the
// way on walked to the next place (no travel key).
#include <algorithm>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "check_spots.h"
#include "command.h"
#include "core/run.h"
#include "module/battle.h"
#include "module/map_file.h"
#include "module/sprites.h"
#include "module/story.h"
#include "platform/cp437.h"
#include "platform/host/headless_host.h"
#include "viewers/script_display.h"

namespace qmtool {
namespace {

// A typed page: the first key stops the typing sound (the rest of the page comes at once), the
// second turns the page; a page too short to be stopped waits for its end and takes one key.
constexpr double kCharacterSeconds = 0.032;
constexpr int kShortPage = 4;
constexpr double kStepSeconds = 0.05;

struct Step {
  int dc, dr;
  const char* key;
};
constexpr Step kSteps[] = {{0, -1, "Up"}, {1, 0, "Right"}, {0, 1, "Down"}, {-1, 0, "Left"}};

class Router {
 public:
  Router(qm::Program& p, bool hard)
      : p_(p), story_(qm::Story::Read(p)), sprites_(qm::ReadSprites(p)) {
    // A new game as the front end hands it over, or the game in hard mode that the end of one
    // offers.
    g_.progressFlags[qm::kBegunFlag - 1] = 1;
    g_.difficulty = hard ? 1 : 5;
  }

  std::string run() {
    out_ << "# The whole story, from a new game in Roud to the closing screen.\nwait 0.5\n";
    enter(qm::kRoute[0], std::nullopt);
    arrive();
    for (std::size_t place = 0; place < qm::kRoute.size(); ++place) {
      // Every passage of the place, saving at its save point before the last.
      bool saved = false;
      while (!finished_ && nextOpen()) {
        if (lastOfPlace()) saved = save();
        readNext();
      }
      if (!finished_ && !saved && !save())
        throw std::runtime_error("map " + std::string(1, map_.code) + ": no way to the save point");
      if (finished_) break;
      if (place + 1 == qm::kRoute.size()) break;
      const char next = qm::kRoute[place + 1];
      comment("on to " + std::string(1, next));
      leaveFor(next);
    }
    // The home chain after the finale, if the route did not end there.
    while (!finished_ && nextOpen()) readNext();
    if (!finished_) throw std::runtime_error("the story does not reach its end");
    return out_.str();
  }

 private:
  void comment(const std::string& text) { out_ << "# " << text << "\n"; }
  void key(const std::string& name) { out_ << "key " << name << "\n"; }
  // A step of the walk: one key, with the time the hero takes for it.
  void stepKey(const char* name) {
    key(name);
    wait(kStepSeconds);
  }
  // A step onto a cell: roaming beasts may come, as the module counts them.
  void walked(int c, int r) {
    const qm::SpotKind spot = map_.at(c, r).spot;
    if (spot == qm::SpotKind::Event || spot == qm::SpotKind::Exit) return;
    if (!roaming_.step(map_.code).empty()) fight("roaming beasts");
  }
  // A battle: the attack key each round (a draught every fourth), until it is over; the keys
  // left when it ends are not answered. Then Enter passes the end.
  void fight(const std::string& what) {
    comment("a battle: " + what);
    roaming_.reset();
    wait(4.5);  // the longest call of a battle's start
    for (int round = 1; round <= 40; ++round) {
      key(round % 4 == 0 ? "3" : "1");
      wait(0.5);
    }
    out_ << "until \"Press Enter.\" 30\n";
    wait(0.3);
    key("Enter");
    wait(0.5);
  }
  void wait(double seconds) { out_ << "wait " << seconds << "\n"; }

  void enter(char code, std::optional<char> from, bool home = false) {
    map_ = qm::ReadMap(p_, code, story_, sprites_);
    if (from) {
      std::tie(column_, row_) =
          qm::EntryFrom(map_, *from, column_, row_, facing_.first, facing_.second);
    } else if (home) {
      column_ = map_.homeColumn;
      row_ = map_.homeRow;
    } else {
      column_ = map_.startColumn;
      row_ = map_.startRow;
    }
  }

  // The open passage of the current map, if any, and its spot.
  std::optional<std::size_t> nextOpen() const {
    for (std::size_t i = 0; i < map_.spots.size(); ++i)
      if (story_.isOpen(g_, map_.spots[i].passage)) return i;
    return std::nullopt;
  }

  std::vector<int> present() const { return qm::PeoplePresent(map_, story_, g_); }

  // A cell the walk may cross (among the people present): never an exit, nor an open event,
  // which would happen on the way.
  bool passable(const std::vector<int>& people, int c, int r) const {
    if (!qm::Walkable(map_, people, c, r)) return false;
    const qm::MapCell& cell = map_.at(c, r);
    if (cell.spot == qm::SpotKind::Exit) return false;
    for (int i : cell.spotIndices)
      if (cell.spot == qm::SpotKind::Event &&
          story_.isOpen(g_, map_.spots[static_cast<std::size_t>(i)].passage))
        return false;
    return true;
  }

  // Walks by the shortest way to one of the goals; each step is a key.
  void walkTo(const std::vector<std::pair<int, int>>& goals) {
    const auto way = path(goals);
    if (!way)
      throw std::runtime_error("map " + std::string(1, map_.code) + ": no way from " +
                               std::to_string(column_) + "," + std::to_string(row_));
    for (auto it = way->rbegin(); it != way->rend(); ++it) {
      for (const Step& s : kSteps)
        if (column_ + s.dc == it->first && row_ + s.dr == it->second) {
          stepKey(s.key);
          facing_ = {s.dc, s.dr};
        }
      column_ = it->first;
      row_ = it->second;
      walked(column_, row_);
    }
  }

  // The shortest way to one of the goals (from the last step back), crossing only passable cells.
  std::optional<std::vector<std::pair<int, int>>> path(
      const std::vector<std::pair<int, int>>& goals) const {
    std::map<std::pair<int, int>, std::pair<int, int>> cameFrom;
    std::deque<std::pair<int, int>> queue{{column_, row_}};
    cameFrom[{column_, row_}] = {column_, row_};
    std::optional<std::pair<int, int>> reached;
    // Who is present follows from the game state alone, which the search leaves as it is.
    const std::vector<int> people = present();
    while (!queue.empty() && !reached) {
      const auto at = queue.front();
      queue.pop_front();
      for (const auto& goal : goals)
        if (goal == at) reached = at;
      if (reached) break;
      for (const Step& s : kSteps) {
        const std::pair<int, int> next{at.first + s.dc, at.second + s.dr};
        const bool goal = std::find(goals.begin(), goals.end(), next) != goals.end();
        if (cameFrom.count(next)) continue;
        if (!passable(people, next.first, next.second) &&
            !(goal && qm::Walkable(map_, people, next.first, next.second) &&
              map_.at(next.first, next.second).spot != qm::SpotKind::Exit))
          continue;
        cameFrom[next] = at;
        queue.push_back(next);
      }
    }
    if (!reached) return std::nullopt;
    std::vector<std::pair<int, int>> way;
    for (auto at = *reached; at != std::pair{column_, row_}; at = cameFrom[at]) way.push_back(at);
    return way;
  }

  // Whether the open passage is the last of the place's own story.
  bool lastOfPlace() const {
    const int passage = map_.spots[*nextOpen()].passage;
    for (const qm::StoryChain& c : story_.chains())
      if (c.map == map_.code && !c.startsAfter)
        return story_.entries()[static_cast<std::size_t>(c.steps.back())].passage == passage;
    return false;
  }

  // Saves at the save point when the hero can walk there without setting off an open event.
  bool save() {
    if (!path({{map_.saveColumn, map_.saveRow}})) return false;
    comment("save at the save point of " + std::string(1, map_.code));
    walkTo({{map_.saveColumn, map_.saveRow}});
    key("Enter");
    wait(0.6);
    return true;
  }

  void readNext() {
    const qm::MapSpot& s = map_.spots[*nextOpen()];
    comment("passage " + std::to_string(s.passage) + ": " + s.who);
    if (s.kind == qm::SpotKind::Event) {
      walkTo({{s.column, s.row}});
    } else {
      std::vector<std::pair<int, int>> beside;
      for (const Step& st : kSteps) beside.push_back({s.column - st.dc, s.row - st.dr});
      walkTo(beside);
      for (const Step& st : kSteps)
        if (column_ + st.dc == s.column && row_ + st.dr == s.row) {
          stepKey(st.key);  // she turns to face it
          facing_ = {st.dc, st.dr};
        }
      key("Enter");
    }
    read(s.passage);
  }

  // The keys of a passage and what follows it, and the story moved on as the module moves it.
  void read(int passage) {
    const qm::StoryEntry& e = *story_.entry(passage);
    if (e.ends && g_.difficulty == 1) type(516);
    type(passage);
    if (e.fight) {
      g_.progressFlags[static_cast<std::size_t>(qm::kFirstBeastFlag - 2 + e.fight)] = 1;
      fight(e.who);
    }
    for (int f : e.follows) {
      const qm::StoryEntry& then = story_.entries()[static_cast<std::size_t>(f)];
      type(then.passage);
      if (then.fight) {
        g_.progressFlags[static_cast<std::size_t>(qm::kFirstBeastFlag - 2 + then.fight)] = 1;
        fight(then.who);
      }
    }
    story_.markRead(g_, passage);
    // Time for the sounds of a turning point, a nib or an extra to end.
    wait(e.nib || e.opens || e.fight || e.after == 0 ? 4 : 0.4);
    if (e.ends) {
      comment("the closing screen, then no hard mode: back to the front end");
      wait(8);
      key("Space");
      wait(1);
      key("N");
      finished_ = true;
      return;
    }
    if (const qm::StoryChain* home = story_.chainStartedBy(passage)) {
      comment("home to Roud");
      enter(home->map, std::nullopt, true);
    }
    arrive();
  }

  void type(int passage) {
    const std::string text = qm::ReadScriptPassage(p_, passage);
    std::vector<int> pages{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '<') {
        i += 2;
      } else if (c == '/') {
        pages.push_back(0);
      } else if (c != '>' && c != '*') {
        ++pages.back();
      }
    }
    for (int characters : pages) {
      if (characters >= kShortPage) {
        wait(0.05);
        key("Space");
        wait(0.2);
        key("Space");
      } else {
        wait(characters * kCharacterSeconds + 0.4);
        key("Space");
      }
    }
    wait(0.2);
  }

  // An open event where the hero stands happens as she comes.
  void arrive() {
    const qm::MapCell& here = map_.at(column_, row_);
    if (here.spot != qm::SpotKind::Event) return;
    for (int i : here.spotIndices)
      if (story_.isOpen(g_, map_.spots[static_cast<std::size_t>(i)].passage))
        return read(map_.spots[static_cast<std::size_t>(i)].passage);
  }

  void leaveFor(char next) {
    std::vector<std::pair<int, int>> beside;
    std::map<std::pair<int, int>, Step> into;
    for (int r = 0; r < qm::kMapRows; ++r)
      for (int c = 0; c < qm::kMapColumns; ++c) {
        const qm::MapCell& cell = map_.at(c, r);
        if (cell.spot != qm::SpotKind::Exit || cell.exitTo != next) continue;
        for (const Step& s : kSteps) {
          beside.push_back({c - s.dc, r - s.dr});
          into.emplace(std::pair{c - s.dc, r - s.dr}, s);
        }
      }
    if (beside.empty())
      throw std::runtime_error("map " + std::string(1, map_.code) + " has no exit to " + next);
    walkTo(beside);
    const Step& s = into.at({column_, row_});
    stepKey(s.key);
    facing_ = {s.dc, s.dr};
    column_ += s.dc;
    row_ += s.dr;
    wait(0.6);
    const char from = map_.code;
    enter(next, from);
    arrive();
  }

  qm::Program& p_;
  qm::Story story_;
  qm::RoamingBeasts roaming_;
  qm::Sprites sprites_;
  qm::GameState g_;
  qm::MapScreen map_;
  int column_ = 0, row_ = 0;
  std::pair<int, int> facing_{0, 1};
  bool finished_ = false;
  std::ostringstream out_;
};

int Route(const Args& args) {
  const bool hard = args.size() == 2 && args[1] == "--hard";
  if (args.size() != (hard ? 2 : 1)) throw std::invalid_argument("usage: route DIR [--hard]");
  const DataGameFolder game(args[0]);
  qm::HeadlessHost host{{"", {}, {}}};
  qm::Program p(host, game.path(), 1u);
  p.language = 1;
  std::string script;
  const qm::RunResult r =
      qm::RunOperation(p, [&](qm::Program& program) { script = Router(program, hard).run(); });
  if (r.platformError) throw std::runtime_error(qm::Utf8FromCp437(r.detail));
  std::cout << script;
  return 0;
}

const Register kRoute("route", {"DIR [--hard]  print the key script that plays the whole story in "
                                "the map module from a new game in Roud (or the game in hard mode "
                                "that the ending offers) to the closing screen",
                                Route});

}  // namespace
}  // namespace qmtool
