/*
 * Checks the generator from two sides: how its values spread over many draws, and exactly which
 * values a seed gives. The last test works through a whole program, where a fixed seed must
 * override the clock.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/machine.h"
#include "platform/random.h"
#include "support/game_run.h"

namespace qm::random_test {
namespace {

TEST(Random, IsInTheUnitIntervalInSingleSteps) {
  Rng rng(7);
  std::array<int, 10> bins{};
  double sum = 0;
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    double x = rng.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    // Multiplying by 2^24 is exact in a double, so a draw with finer bits would keep a fraction
    // here.
    double steps = x * 16777216.0;
    ASSERT_EQ(steps, std::floor(steps)) << "not a multiple of 2^-24: " << x;
    // The check that x is below 1 keeps the index within 0 to 9: 0.37 goes to bin 3.
    ++bins[static_cast<std::size_t>(x * 10)];
    sum += x;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
  for (int count : bins) EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

TEST(Random, ASeedGivesTheSameSequenceEverywhere) {
  auto draws = [](std::uint32_t seed) {
    Rng rng(seed);
    std::vector<double> v;
    for (int i = 0; i < 5; ++i) v.push_back(rng.next());
    return v;
  };
  EXPECT_EQ(draws(1), draws(1));
  EXPECT_NE(draws(1), draws(2));
  // Recorded runs depend on these values: they may not change with the compiler or library.
  const std::vector<double> seedOne = draws(1);
  const std::vector<double> expected = {9505325 / 16777216.0, 12512141 / 16777216.0,
                                        16290722 / 16777216.0, 7455110 / 16777216.0,
                                        7453524 / 16777216.0};
  EXPECT_EQ(seedOne, expected);

  Rng reseeded(99);
  // One draw moves the state on, so seed() has to replace it completely.
  reseeded.next();
  reseeded.seed(1);
  EXPECT_EQ(reseeded.next(), seedOne[0]);
}

TEST(Random, TheFixedSeedWinsOverTheTimeOfDay) {
  test::TestProgram t("wait 3600", 1234);
  // Moves the generator off 1234 first, so the matching draws below must come from
  // RandomizeFromTimeOfDay.
  t.program.rng.seed(5);
  RandomizeFromTimeOfDay(t.program);
  Rng expected(1234);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Random(t.program), expected.next());
}

}  // namespace
}  // namespace qm::random_test
