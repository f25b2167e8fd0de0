// Random numbers: a splitmix64 generator, the same sequence for a seed on every compiler.
#include <chrono>
#include <cstdint>

#include "platform/machine.h"
#include "platform/random.h"

namespace qm {

namespace {
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

// The top 24 bits over 2^24: uniform in [0, 1) with the steps of a single-precision number.
double Rng::next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  return static_cast<double>(Mix(state_) >> 40) / 16777216.0;
}

double Random(Machine& m) {
  return m.rng.next();
}

// Microseconds since midnight (UTC), mixed so that runs started close together differ widely.
std::uint32_t SeedFromTimeOfDay() {
  using namespace std::chrono;
  auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  constexpr std::int64_t kDay = 86'400'000'000LL;
  auto ofDay = static_cast<std::uint64_t>(((now % kDay) + kDay) % kDay);
  return static_cast<std::uint32_t>(Mix(ofDay) >> 32);
}

}  // namespace qm
