// The story's order as the map module keeps it: the progress flags, each place's passages in
// turn, the way on opened at the turning point, and the module played as a player plays it.
#include "module/story.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launcher/file_lines.h"
#include "module/map_file.h"
#include "module/map_module.h"
#include "module/sprites.h"
#include "saves/hand_off_file.h"
#include "saves/load.h"
#include "saves/save_records.h"
#include "support/game_run.h"
#include "viewers/script_display.h"

namespace qm::story_test {
namespace {
using test::GameFolder;
using test::TestProgram;

// Every position of a run of passages has a set of flags of its own, and the number set never
// falls as the story goes on: none at the start, all at the end.
TEST(StoryFlags, KeepEveryPositionAndGrowWithIt) {
  for (int flags : {kHomeFlags, kPlaceFlags})
    for (int steps = flags; steps < 2 * flags; ++steps) {
      SCOPED_TRACE(std::to_string(steps) + " steps in " + std::to_string(flags) + " flags");
      std::set<std::vector<bool>> seen;
      long before = 0;
      for (int position = 0; position <= steps; ++position) {
        const std::vector<bool> set = PositionFlags(position, steps, flags);
        const long count = std::count(set.begin(), set.end(), true);
        EXPECT_TRUE(seen.insert(set).second) << "position " << position;
        EXPECT_GE(count, before);
        EXPECT_EQ(PositionOfFlags(set, steps), position);
        before = count;
      }
      EXPECT_EQ(before, flags);
      const std::vector<bool> start = PositionFlags(0, steps, flags);
      EXPECT_EQ(std::count(start.begin(), start.end(), true), 0);
    }
}

struct Shipped {
  Story story;
  std::vector<MapScreen> maps;  // in the order of the route
};

Shipped ReadShipped() {
  TestProgram t;
  std::optional<Shipped> shipped;
  const RunResult r = t.run([&](Program& p) {
    shipped.emplace(Shipped{Story::Read(p), {}});
    const Sprites sprites = ReadSprites(p);
    for (char code : kRoute) shipped->maps.push_back(ReadMap(p, code, shipped->story, sprites));
  });
  EXPECT_FALSE(r.platformError) << r.detail;
  return *shipped;
}

// The state in which every place before `map` on the route is done, and the walk home waits
// for the finale.
GameState DoneBefore(const Story& story, char map) {
  GameState g;
  g.progressFlags[kBegunFlag - 1] = 1;
  for (char place : kRoute.substr(0, kRoute.find(map)))
    for (const StoryChain& c : story.chains())
      if (c.map == place && !c.startsAfter)
        story.setPosition(g, c, static_cast<int>(c.steps.size()));
  return g;
}

// For every map and every step of its story: only that step's passage can be read, the ones
// before it are read, nobody whose passage comes later stands on the map yet, and the way on
// opens exactly when the turning point has been read; the way back is always open.
TEST(StoryOrder, LaterPassagesAndTheWayOnStayClosedUntilTheirTurn) {
  const Shipped s = ReadShipped();
  for (const StoryChain& c : s.story.chains()) {
    const MapScreen& map = s.maps[kRoute.find(c.map)];
    GameState g = DoneBefore(s.story, c.startsAfter ? kRoute.back() : c.map);
    if (c.startsAfter)
      for (const StoryChain& place : s.story.chains())
        if (!place.startsAfter) s.story.setPosition(g, place, static_cast<int>(place.steps.size()));
    const auto passage = [&](int step) {
      return s.story.entries()[static_cast<std::size_t>(c.steps[static_cast<std::size_t>(step)])]
          .passage;
    };
    const int steps = static_cast<int>(c.steps.size());
    for (int k = 0; k <= steps; ++k) {
      SCOPED_TRACE(std::string("map ") + c.map + ", step " + std::to_string(k));
      s.story.setPosition(g, c, k);
      for (int j = 0; j < steps; ++j) {
        EXPECT_EQ(s.story.isOpen(g, passage(j)), j == k) << "passage " << passage(j);
        EXPECT_EQ(s.story.isRead(g, passage(j)), j < k) << "passage " << passage(j);
      }
      for (int i : PeoplePresent(map, s.story, g)) {
        const int said = map.spots[static_cast<std::size_t>(i)].passage;
        const auto at = std::find_if(c.steps.begin(), c.steps.end(), [&](int e) {
          return s.story.entries()[static_cast<std::size_t>(e)].passage == said;
        });
        if (at != c.steps.end()) {
          EXPECT_LE(at - c.steps.begin(), k) << "passage " << said;
        }
      }
      for (int j = 0; j < steps; ++j)
        if (const char to =
                s.story.entries()[static_cast<std::size_t>(c.steps[static_cast<std::size_t>(j)])]
                    .opens) {
          EXPECT_EQ(s.story.wayOpen(g, c.map, to), j < k) << "the way to " << to;
        }
      const std::size_t at = kRoute.find(c.map);
      if (at > 0) {
        EXPECT_TRUE(s.story.wayOpen(g, c.map, kRoute[at - 1]));
      }
    }
  }
  // Each place but the last has a turning point that opens the way to the next.
  for (std::size_t i = 0; i + 1 < kRoute.size(); ++i)
    EXPECT_EQ(std::count_if(s.story.entries().begin(), s.story.entries().end(),
                            [&](const StoryEntry& e) {
                              return e.map == kRoute[i] && e.opens == kRoute[i + 1];
                            }),
              1)
        << kRoute[i];
}

// Every beast of the bestiary is met somewhere on the route, Roud's first.
TEST(StoryOrder, EveryBeastIsMetOnTheRoute) {
  const Shipped s = ReadShipped();
  std::set<int> met;
  for (char place : kRoute)
    for (int beast : s.story.beasts(place)) met.insert(beast);
  EXPECT_EQ(met.size(), 29u);
  EXPECT_EQ(s.story.beasts('M'), (std::vector<int>{1, 6, 4}));
}

// The finale waits for the seven nibs, however the temple is reached.
TEST(StoryOrder, TheFinaleOpensOnlyWithTheSevenNibs) {
  const Shipped s = ReadShipped();
  const auto finale = std::find_if(s.story.entries().begin(), s.story.entries().end(),
                                   [](const StoryEntry& e) { return e.sevenNibs; });
  ASSERT_NE(finale, s.story.entries().end());
  EXPECT_EQ(std::count_if(s.story.entries().begin(), s.story.entries().end(),
                          [](const StoryEntry& e) { return e.nib; }),
            kNibCount);
  for (bool nibsBefore : {false, true}) {
    GameState g = nibsBefore ? DoneBefore(s.story, 'O') : GameState{};
    for (const StoryChain& c : s.story.chains())
      if (c.map == 'O') s.story.setPosition(g, c, static_cast<int>(c.steps.size()) - 1);
    EXPECT_EQ(s.story.isOpen(g, finale->passage), nibsBefore);
    EXPECT_EQ(s.story.nibsHeld(g), nibsBefore ? kNibCount : 1);
  }
}

// The hand-off file of a state in slot 1, English.
void HandOff(const GameFolder& folder, const GameState& g) {
  TestProgram t;
  t.program.game = g;
  t.program.menuChoice = 1;
  std::string text;
  for (const std::string& l : HandOffLines(t.program)) text += l + "\r\n";
  folder.write("KELD.SWP", text);
  folder.write("KELD-SAV.DAT", "E\r\nE\r\nE\r\nE\r\nE\r\n");
}

// A new game as the front end hands it over: no flag but the first, in Roud.
GameState NewGame() {
  GameState g = test::SampleState();
  g.progressFlags.fill(0);
  g.progressFlags[kBegunFlag - 1] = 1;
  g.tallies.fill(0);
  g.difficulty = 5;
  return g;
}

// The keys that read passage n to its end: one for each page, each after its typing.
std::string PassageKeys(int n) {
  TestProgram t;
  std::string text;
  t.run([&](Program& p) { text = ReadScriptPassage(p, n); });
  const long pages = std::count(text.begin(), text.end(), '/') + 1;
  std::string keys;
  for (long i = 0; i < pages; ++i) keys += "wait 5\nkey Space\n";
  return keys + "wait 0.5\n";
}

// The state saved in slot 1 of the folder, as the front end loads it.
GameState SavedState(const GameFolder& folder) {
  TestProgram load;
  load.folder.write("KELD-SAV.DAT", folder.read("KELD-SAV.DAT"));
  load.program.menuChoice = 1;
  EXPECT_EQ(DescribeEnd(load.run(LoadSavedGame)), "end");
  return load.program.game;
}

// In Roud at the start: Orrin is not there until the arrival has happened; the arrival happens
// once; Orrin says his passage, and says it again when asked again, and that moves the story on
// only once; the old map on the table then opens.
TEST(MapModuleStory, EventsHappenOncePeopleRepeatClosedSpotsWait) {
  GameFolder folder;
  HandOff(folder, NewGame());
  const std::string step = "wait 0.1\nkey ";
  const std::string keys =
      "wait 0.5\nkey Up\n" + step + "Right\n" + step + "Enter\n" + "wait 1\ngrid closed.txt\n" +
      step + "Up\n" + step + "Up\n" + PassageKeys(1) + step + "Down\n" + step + "Up\nwait 1\n" +
      "grid again.txt\n" + step + "Down\n" + step + "Down\n" + step + "Down\n" + step + "Left\n" +
      step + "Enter\n" + PassageKeys(2) + "key Enter\n" + PassageKeys(2) + "key S\nwait 1\n";
  const std::filesystem::path shots = folder.path() / "shots";
  std::filesystem::create_directories(shots);
  const test::GameRun run = test::RunModule(folder, 'M', keys, 1, shots);
  EXPECT_EQ(run.endLine, "stopped script end") << run.result.detail;
  // The script display's first row, blank: nothing is being read.
  const auto firstRow = [&](const std::string& grid) {
    const std::string text = folder.read("shots/" + grid);
    return text.substr(0, text.find('\n'));
  };
  EXPECT_EQ(firstRow("closed.txt").find_first_not_of(' '), std::string::npos);
  EXPECT_NE(folder.read("shots/closed.txt").find("Not yet"), std::string::npos);
  EXPECT_EQ(firstRow("again.txt").find_first_not_of(' '), std::string::npos)
      << "the arrival came twice";
  EXPECT_TRUE(run.screen.showsText("Game saved."));

  // Read back from the save: passages 1 and 2 read once, 3 open.
  const GameState g = SavedState(folder);
  const Shipped shipped = ReadShipped();
  EXPECT_TRUE(shipped.story.isRead(g, 2));
  EXPECT_TRUE(shipped.story.isOpen(g, 3));
}

// A game in map `map` with every place up to it done.
GameState Done(const Story& story, char map) {
  GameState g = NewGame();
  for (char place : kRoute.substr(0, kRoute.find(map) + 1))
    for (const StoryChain& c : story.chains())
      if (c.map == place && !c.startsAfter)
        story.setPosition(g, c, static_cast<int>(c.steps.size()));
  g.mapCode = std::string(1, map);
  return g;
}

std::string Steps(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "key " + key + "\nwait 0.1\n";
  return keys;
}

// A loaded game begins at the save point (Enter saves there at once). Walking east out of Roud
// comes into the Norvanian Fields in the same program, beside the door that leads back, so one
// step west is Roud again, and one step east the fields; nothing was written to hand over.
TEST(MapModuleStory, WalksFromPlaceToPlaceInOneProgramThroughTheDoorsBothWays) {
  const Shipped s = ReadShipped();
  GameFolder folder;
  GameState inRoud = Done(s.story, 'B');
  inRoud.mapCode = "M";
  HandOff(folder, inRoud);
  const std::string before = folder.read("KELD.SWP");
  const std::filesystem::path shots = folder.path() / "shots";
  std::filesystem::create_directories(shots);
  // From the save point (10,15): up to the high road, east along it to the gate and out.
  const std::string keys = "wait 0.5\nkey Enter\nwait 1\ngrid saved.txt\n" + Steps("Up", 2) +
                           Steps("Right", 29) + "wait 1\ngrid fields.txt\n" + Steps("Left", 1) +
                           "wait 1\ngrid roud.txt\n" + Steps("Right", 1) + "wait 1\n";
  const test::GameRun run = test::RunModule(folder, 'M', keys, 1, shots);
  EXPECT_EQ(run.endLine, "stopped script end") << run.result.detail;
  EXPECT_NE(folder.read("shots/saved.txt").find("Game saved."), std::string::npos);
  EXPECT_NE(folder.read("shots/fields.txt").find("Norvanian Fields"), std::string::npos);
  EXPECT_NE(folder.read("shots/roud.txt").find("Roud Town"), std::string::npos);
  EXPECT_TRUE(run.screen.showsText("Norvanian Fields"));
  EXPECT_EQ(folder.read("KELD.SWP"), before);
}

// The way on stays shut before the turning point, and says so.
TEST(MapModuleStory, TheWayOnIsShutBeforeTheTurningPoint) {
  const Shipped s = ReadShipped();
  GameFolder folder;
  GameState g = Done(s.story, 'M');
  for (const StoryChain& c : s.story.chains())
    if (c.map == 'M' && !c.startsAfter) s.story.setPosition(g, c, 28);  // Brell next
  HandOff(folder, g);
  const test::GameRun run =
      test::RunModule(folder, 'M', "wait 0.5\n" + Steps("Up", 2) + Steps("Right", 29) + "wait 1\n");
  EXPECT_TRUE(run.screen.showsText("Roud Town"));
  EXPECT_TRUE(run.screen.showsText("The way on is not open yet."));
}

// The travel and extras keys are cheats: they do nothing without --cheats and are in no help
// row; with it, U opens every extra and C goes to the Great Plain.
TEST(MapModuleStory, TravelAndExtrasKeysOnlyWithCheats) {
  for (bool cheats : {false, true}) {
    SCOPED_TRACE(cheats ? "with --cheats" : "without");
    TestProgram t("wait 0.5\nkey U\nwait 0.5\nkey C\nwait 1\n");
    HandOff(t.folder, NewGame());
    t.run([&](Program& p) { MapModuleMain(p, 'M', ModuleOptions{cheats}); });
    const Screen& screen = t.program.display.screen;
    EXPECT_EQ(t.folder.exists("DATA/EXTRAS.DAT"), cheats);
    EXPECT_EQ(screen.showsText("Great Plain"), cheats);
    EXPECT_FALSE(screen.showsText("A-O"));
    EXPECT_FALSE(screen.showsText("U extras"));
  }
}

// A missing or faulty story index or map ends in the error report, naming the file and line.
TEST(MapModuleStory, BadStoryFilesAreNamedWithTheirLine) {
  struct Case {
    std::string file, from, to;  // to replace the first line that starts with from ("": remove)
    std::string named;
  };
  const Case cases[] = {
      {"DATA/STORY.IDX", "", "", "STORY.IDX"},
      {"DATA/STORY.IDX", "M 3 ", "M 3 1 - sign old map", "STORY.IDX, line"},
      {"DATA/STORY.IDX", "M 5 ", "M 5 4 - chair Baker", "STORY.IDX, line"},
      {"DATA/M.MAP", "person 12 15 5 ", "person 12 15 5 woman Baker Mirla", "M.MAP, line"},
      {"DATA/M.MAP", "sign 6 20 3 ", "sign 6 20", "M.MAP, line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.to);
    GameFolder folder;
    HandOff(folder, NewGame());
    if (c.from.empty()) {
      folder.remove(c.file);
    } else {
      std::string text = folder.read(c.file);
      const std::size_t at = text.find("\n" + c.from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at + 1, text.find('\r', at + 1) - at - 1, c.to);
      folder.write(c.file, text);
    }
    const test::GameRun run = test::RunModule(folder, 'M', "wait 1\n");
    EXPECT_TRUE(run.result.platformError) << run.endLine;
    EXPECT_NE(run.result.detail.find(c.named), std::string::npos) << run.result.detail;
  }
}

}  // namespace
}  // namespace qm::story_test
