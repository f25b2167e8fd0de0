// Random numbers, uniform in [0, 1), from a seeded generator.
#pragma once

#include <cstdint>

namespace qm {

struct Machine;

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed) {}
  void seed(std::uint32_t s) { state_ = s; }
  double next();

 private:
  std::uint64_t state_;
};
double Random(Machine& m);
std::uint32_t SeedFromTimeOfDay();

}  // namespace qm
