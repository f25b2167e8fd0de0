// The voice: a square wave in the manner of the PC speaker, band-limited so that high notes do
// not alias, with its phase kept from one sound to the next and very short fades at the edges
// between sound and silence. Pure code: it renders into a buffer and knows nothing of hosts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sample_rate.h"

namespace qm {

class Synth {
 public:
  // The wave's peak, about 28% of full scale.
  static constexpr double kPeak = 0.28 * 32767.0;
  // Samples of a fade at a sound's start or end (0.5 ms).
  static constexpr int kFadeSamples = 24;

  // Renders count samples of the voice sounding at frequencyHz. A sound that follows a sound goes
  // on in the same phase; one that starts from silence starts a fresh cycle and fades in over its
  // first samples. When closing, the sound fades out within its last samples,
  // so that it has ended at the last one.
  void sound(std::int16_t* out, std::size_t count, double frequencyHz, bool closing);
  // Renders count samples of silence. A sound that ended without closing (a legato note, a
  // tone: what follows was not known) dies away over the first samples.
  void rest(std::int16_t* out, std::size_t count);
  // Silences the voice at once (the stream ran dry: what comes next starts afresh).
  void stop() { level_ = 0; }

  double phase() const { return phase_; }
  double level() const { return level_; }

 private:
  std::int16_t next(double frequencyHz);

  double phase_ = 0.25;   // position in the wave's cycle, 0 to 1
  double level_ = 0;      // the fade's level, 0 to 1
  double frequency_ = 0;  // of the wave that sounds or dies away
};

}  // namespace qm
