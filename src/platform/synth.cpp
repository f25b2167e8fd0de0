#include "platform/synth.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

constexpr double kFadeStep = 1.0 / Synth::kFadeSamples;

// The correction that turns a step of the naive wave into a band-limited one: t is the position
// in the cycle after the step, dt the cycle's advance per sample.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

}  // namespace

std::int16_t Synth::next(double frequencyHz) {
  const double dt = frequencyHz / kSampleRateHz;
  double value = 0;
  // Waves at or above half the sample rate cannot be heard nor rendered: they are silent.
  if (dt > 0 && dt < 0.5) {
    value = phase_ < 0.5 ? 1.0 : -1.0;
    value += PolyBlep(phase_, dt);
    value -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  return static_cast<std::int16_t>(std::lround(value * level_ * kPeak));
}

void Synth::sound(std::int16_t* out, std::size_t count, double frequencyHz, bool closing) {
  frequency_ = frequencyHz;
  // From silence the wave starts afresh, in the middle of its high half, so that a sound begins
  // on its first sample; from a sound it goes on where that one was.
  if (level_ == 0) phase_ = 0.25;
  for (std::size_t i = 0; i < count; ++i) {
    level_ = std::min(1.0, level_ + kFadeStep);
    if (closing) level_ = std::min(level_, static_cast<double>(count - i) * kFadeStep);
    out[i] = next(frequencyHz);
  }
}

void Synth::rest(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    level_ = std::max(0.0, level_ - kFadeStep);
    out[i] = level_ > 0 ? next(frequency_) : 0;
  }
}

}  // namespace qm
