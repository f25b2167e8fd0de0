// The voice on its own: continuity, band-limiting and the fades at its edges.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/synth.h"

namespace qm::music_synth_test {
namespace {

std::vector<std::int16_t> Sound(Synth& synth, std::size_t count, double hz, bool closing) {
  std::vector<std::int16_t> out(count);
  synth.sound(out.data(), count, hz, closing);
  return out;
}

std::vector<std::int16_t> Rest(Synth& synth, std::size_t count) {
  std::vector<std::int16_t> out(count);
  synth.rest(out.data(), count);
  return out;
}

// The amplitude of one frequency in the samples (a single bin of a Fourier transform).
double Amplitude(const std::vector<std::int16_t>& samples, double hz) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double angle = 2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0;
    re += samples[i] * std::cos(angle);
    im += samples[i] * std::sin(angle);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(samples.size());
}

TEST(MusicSynth, RenderingInPiecesGivesTheSameWaveAsInOne) {
  Synth whole, pieces;
  const std::vector<std::int16_t> expected = Sound(whole, 20000, 440, false);
  std::vector<std::int16_t> got;
  for (std::size_t piece : {1u, 7u, 333u, 2000u, 17659u}) {
    const std::vector<std::int16_t> part = Sound(pieces, piece, 440, false);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, expected);
}

TEST(MusicSynth, ANewFrequencyGoesOnInTheSamePhase) {
  Synth synth;
  Sound(synth, 1000, 440, false);
  const double phase = synth.phase();
  const std::vector<std::int16_t> next = Sound(synth, 1, 660, false);
  // The first sample of the new note continues the wave where the old one stood.
  const double expected = phase < 0.5 ? 1 : -1;
  EXPECT_NEAR(next[0] / Synth::kPeak, expected, 0.35);
}

TEST(MusicSynth, HighNotesDoNotAlias) {
  // B of octave 6: a naive square wave's 5th and 7th harmonics fold back to 8384 Hz and
  // 7462 Hz at a fifth and a seventh of the fundamental's amplitude.
  Synth synth;
  const double hz = 123.8 * 64;
  const std::vector<std::int16_t> wave = Sound(synth, 48000, hz, false);
  const double fundamental = Amplitude(wave, hz);
  EXPECT_GT(fundamental, Synth::kPeak);  // a square wave's fundamental is 4/pi of its peak
  EXPECT_LT(Amplitude(wave, 48000 - 5 * hz), fundamental / 5 / 10);
  EXPECT_LT(Amplitude(wave, 7 * hz - 48000), fundamental / 7 / 10);
}

TEST(MusicSynth, SoundsFadeInAndClosingSoundsFadeOutWithinThemselves) {
  Synth synth;
  const std::vector<std::int16_t> note = Sound(synth, 1000, 440, true);
  const double edge = Synth::kPeak / Synth::kFadeSamples + 1;
  EXPECT_NE(note.front(), 0);
  EXPECT_LE(std::abs(note.front()), edge);
  EXPECT_NE(note.back(), 0);
  EXPECT_LE(std::abs(note.back()), edge);
  // Past the fades the wave is at its full level.
  EXPECT_NEAR(std::abs(note[500]), Synth::kPeak, 1);
  for (std::int16_t s : Rest(synth, 100)) ASSERT_EQ(s, 0);
}

TEST(MusicSynth, AnUnclosedSoundDiesAwayAtTheStartOfTheSilence) {
  Synth synth;
  Sound(synth, 1000, 440, false);
  const std::vector<std::int16_t> rest = Rest(synth, 100);
  EXPECT_NE(rest.front(), 0);
  for (std::size_t i = Synth::kFadeSamples; i < rest.size(); ++i) ASSERT_EQ(rest[i], 0) << i;
  synth.stop();
  Sound(synth, 1000, 440, false);
  synth.stop();
  for (std::int16_t s : Rest(synth, 100)) ASSERT_EQ(s, 0);
}

}  // namespace
}  // namespace qm::music_synth_test
