// The fifteen maps that come with the game, read as the module reads them: each can be walked
// from its start to its save point, its exits and every person, sign and event of its place, and
// its exits lead along the story's route.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "module/map_file.h"
#include "support/game_run.h"

namespace qm::shipped_maps_test {
namespace {

class ShippedMap : public ::testing::TestWithParam<char> {};

TEST_P(ShippedMap, CanBeWalkedToEveryPassageAndExitAlongTheRoute) {
  const char code = GetParam();
  test::TestProgram t;
  MapScreen map;
  std::vector<const StoryEntry*> index;
  std::optional<Story> story;
  const RunResult r = t.run([&](Program& p) {
    story = Story::Read(p);
    map = ReadMap(p, code, *story, ReadSprites(p));
    index = story->placed(code);
  });
  ASSERT_FALSE(r.platformError) << r.detail;

  // Every cell the hero can reach from the start.
  std::set<std::pair<int, int>> reached{{map.startColumn, map.startRow}};
  std::deque<std::pair<int, int>> queue{{map.startColumn, map.startRow}};
  auto walkable = [&](int c, int r0) { return Walkable(map, {}, c, r0); };
  ASSERT_TRUE(walkable(map.startColumn, map.startRow));
  while (!queue.empty()) {
    const auto [c, r0] = queue.front();
    queue.pop_front();
    if (map.at(c, r0).spot == SpotKind::Exit) continue;  // walking on leaves the map
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nc = c + dc, nr = r0 + dr;
      if (nc < 0 || nr < 0 || nc >= kMapColumns || nr >= kMapRows) continue;
      if (!walkable(nc, nr) || !reached.insert({nc, nr}).second) continue;
      queue.emplace_back(nc, nr);
    }
  }
  auto besideReached = [&](int c, int r0) {
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (reached.count({c + dc, r0 + dr})) return true;
    return false;
  };

  std::map<SpotKind, int> placed;
  std::set<char> exits;
  int saves = 0;
  for (int r0 = 0; r0 < kMapRows; ++r0)
    for (int c = 0; c < kMapColumns; ++c) {
      const MapCell& cell = map.at(c, r0);
      SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r0));
      switch (cell.spot) {
        case SpotKind::Person:
        case SpotKind::Sign:
          EXPECT_TRUE(besideReached(c, r0));
          placed[cell.spot] += static_cast<int>(cell.spotIndices.size());
          break;
        case SpotKind::Event:
          EXPECT_TRUE(reached.count({c, r0}));
          placed[cell.spot] += static_cast<int>(cell.spotIndices.size());
          break;
        case SpotKind::Save:
          EXPECT_TRUE(reached.count({c, r0}));
          ++saves;
          break;
        case SpotKind::Exit:
          if (reached.count({c, r0})) exits.insert(cell.exitTo);
          break;
        case SpotKind::None:
          break;
      }
    }
  EXPECT_EQ(saves, 1);

  // Every passage the story index gives the map has its place on it.
  std::map<SpotKind, int> wanted;
  for (const StoryEntry* e : index) ++wanted[e->kind];
  for (SpotKind kind : {SpotKind::Person, SpotKind::Sign, SpotKind::Event})
    EXPECT_EQ(placed[kind], wanted[kind]) << "kind " << static_cast<int>(kind);

  std::set<char> route;
  const std::size_t at = kRoute.find(code);
  if (at > 0) route.insert(kRoute[at - 1]);
  if (at + 1 < kRoute.size()) route.insert(kRoute[at + 1]);
  EXPECT_EQ(exits, route);
}

INSTANTIATE_TEST_SUITE_P(TheRoute, ShippedMap,
                         ::testing::Values('M', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
                                           'L', 'N', 'A', 'O'));

}  // namespace
}  // namespace qm::shipped_maps_test
