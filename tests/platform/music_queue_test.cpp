// Playing through a host: where events land in the stream, what the waits wait for, and what the
// rendered samples sound like.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/music.h"
#include "platform/music_test_host.h"

namespace qm::music_queue_test {
namespace {

using test::MusicMachine;

// The frequency of a stretch of samples, from the first to the last upward zero crossing
// (placed between samples by linear interpolation).
double MeasuredHz(const std::vector<std::int16_t>& audio, std::size_t from, std::size_t count) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + count; ++i) {
    if (audio[i - 1] < 0 && audio[i] >= 0) {
      const double t = static_cast<double>(i - 1) +
                       static_cast<double>(-audio[i - 1]) / (audio[i] - audio[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * kSampleRateHz / (last - first);
}

// The sounding stretch of [from, to): the first and one past the last sample that is not zero.
std::pair<std::size_t, std::size_t> Sounding(const std::vector<std::int16_t>& audio,
                                             std::size_t from, std::size_t to) {
  std::size_t first = to, end = from;
  for (std::size_t i = from; i < to; ++i) {
    if (audio[i] != 0) {
      if (first == to) first = i;
      end = i + 1;
    }
  }
  return {first, end};
}

TEST(MusicQueue, ForegroundWaitsForTheEndOfTheString) {
  MusicMachine mm;
  PlayMacro(mm.machine, "t120l32cde");
  EXPECT_EQ(mm.host.waits, std::vector<std::uint64_t>{9000});
  EXPECT_EQ(mm.host.audio.size(), 9000u);
  EXPECT_EQ(mm.machine.music.queueEndSample(), 9000);
}

TEST(MusicQueue, BackgroundReturnsAtOnceAndTheNextForegroundCallWaitsForAll) {
  MusicMachine mm;
  PlayMacro(mm.machine, "mbcde");
  EXPECT_TRUE(mm.host.waits.empty());
  EXPECT_EQ(mm.machine.music.queueEndSample(), 72000);
  PlayMacro(mm.machine, "mfp64");
  EXPECT_EQ(mm.host.waits, std::vector<std::uint64_t>{73500});
  // A foreground string that queues nothing still waits for what is queued.
  PlayMacro(mm.machine, "mbc");
  PlayMacro(mm.machine, "mfl32mlt120");
  EXPECT_EQ(mm.host.waits.back(), 97500u);
  EXPECT_EQ(mm.host.gaps, 0);
}

TEST(MusicQueue, LegatoNotesOfSeparateCallsAreGaplessAndExactToTheSample) {
  MusicMachine mm;
  mm.host.clock = 1234;  // the stream has been running
  PlayMacro(mm.machine, "mlt120l32o3");
  const double start = 1234;
  const char* notes[] = {"c", "e", "g", "b"};
  for (int i = 0; i < 320; ++i) PlayMacro(mm.machine, notes[i % 4]);
  EXPECT_EQ(mm.machine.music.queueEndSample(), start + 960000);
  EXPECT_EQ(mm.host.waits.back(), 1234u + 960000u);
  ASSERT_EQ(mm.host.audio.size(), 1234u + 960000u);
  EXPECT_EQ(mm.host.gaps, 1);  // only the first note's write, after the silence before it
  // No silence anywhere: a square wave meets zero only where it crosses it, one sample at most.
  for (std::size_t i = 1235; i < mm.host.audio.size(); ++i)
    ASSERT_FALSE(mm.host.audio[i] == 0 && mm.host.audio[i - 1] == 0) << "silence at " << i;
}

TEST(MusicQueue, FractionalLengthsDoNotDriftAcrossCalls) {
  MusicMachine mm;
  PlayMacro(mm.machine, "t130l64ml");
  const double note = 11520000.0 / (130 * 64);  // 1384.6... samples
  for (int i = 1; i <= 500; ++i) {
    PlayMacro(mm.machine, "a");
    ASSERT_EQ(mm.host.waits.back(), static_cast<std::uint64_t>(std::llround(i * note))) << i;
  }
  EXPECT_EQ(mm.host.gaps, 0);
}

TEST(MusicQueue, ARunDryQueueStartsAgainAtTheStreamsPosition) {
  MusicMachine mm;
  PlayMacro(mm.machine, "l64c");
  mm.host.clock += 5000;  // the program did other things while the stream played on
  mm.machine.music.recording = true;
  PlayMacro(mm.machine, "c");
  ASSERT_EQ(mm.machine.music.recorded.size(), 1u);
  EXPECT_EQ(mm.machine.music.recorded[0].startSample, 1500 + 5000);
  EXPECT_EQ(mm.host.waits.back(), 6500u + 1500u);
}

struct ArticulationCase {
  const char* macro;  // one quarter note (24000 samples) and a quarter rest
  std::size_t soundingSamples;
  std::size_t tailSamples;  // how far the sound may die away into the silence after it
};

TEST(MusicQueue, ArticulationDecidesTheSoundingSamples) {
  const ArticulationCase cases[] = {
      {"mnc p4", 21000, 0},
      {"msc p4", 12000, 0},
      {"mlc p4", 24000, 24},  // the legato note did not know that a rest would follow
  };
  for (const ArticulationCase& c : cases) {
    MusicMachine mm;
    PlayMacro(mm.machine, c.macro);
    ASSERT_EQ(mm.host.audio.size(), 48000u) << c.macro;
    const auto [first, end] = Sounding(mm.host.audio, 0, 48000);
    EXPECT_EQ(first, 0u) << c.macro;
    EXPECT_GE(end, c.soundingSamples) << c.macro;
    EXPECT_LE(end, c.soundingSamples + c.tailSamples) << c.macro;
    // The edges fade: the first and last sounding samples are far below the peak.
    EXPECT_LT(std::abs(mm.host.audio[first]), 1000) << c.macro;
    EXPECT_LT(std::abs(mm.host.audio[end - 1]), 1000) << c.macro;
  }
}

TEST(MusicQueue, RenderedPitchOfLowMiddleAndHighNotes) {
  const struct {
    const char* macro;
    double hz;
  } cases[] = {{"o2a", 440}, {"o0c", 66}, {"o6b", 123.8 * 64}, {"o5c#", 70.1 * 32}};
  for (const auto& c : cases) {
    MusicMachine mm;
    PlayMacro(mm.machine, std::string("mll1") + c.macro);  // two seconds
    ASSERT_EQ(mm.host.audio.size(), 96000u);
    EXPECT_NEAR(MeasuredHz(mm.host.audio, 24000, 48000), c.hz, c.hz * 0.001) << c.macro;
  }
}

TEST(MusicQueue, TheVoiceSoundsAtAComfortableLevel) {
  MusicMachine mm;
  PlayMacro(mm.machine, "mlo0c o3c o6b");
  int peak = 0;
  for (std::int16_t s : mm.host.audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GE(peak, 0.25 * 32767);
  EXPECT_LE(peak, 0.30 * 32767);
}

TEST(MusicQueue, ToneIsQueuedWithoutWaitingAndTheNextForegroundCallWaitsForIt) {
  MusicMachine mm;
  mm.machine.music.recording = true;
  PlayMacro(mm.machine, "t255p16");
  const double rest = 11520000.0 / (255 * 16);
  Tone(mm.machine, 706, 0.3);
  EXPECT_EQ(mm.host.waits.size(), 1u);  // the tone did not wait
  const double tone = 0.3 / 18.2 * kSampleRateHz;
  EXPECT_NEAR(mm.machine.music.queueEndSample(), rest + tone, 1e-9);
  PlayMacro(mm.machine, "t253p16");
  const double rest2 = 11520000.0 / (253 * 16);
  EXPECT_EQ(mm.host.waits.back(), static_cast<std::uint64_t>(std::llround(rest + tone + rest2)));

  const std::vector<SoundEvent>& events = mm.machine.music.recorded;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].startSample, rest);
  EXPECT_NEAR(events[1].lengthSamples, tone, 1e-9);
  EXPECT_EQ(events[1].soundSamples, events[1].lengthSamples);
  EXPECT_EQ(events[1].frequencyHz, 706);
  EXPECT_EQ(events[2].startSample, events[1].startSample + events[1].lengthSamples);
  EXPECT_EQ(events[2].frequencyHz, 0);
  EXPECT_NEAR(MeasuredHz(mm.host.audio, static_cast<std::size_t>(std::llround(rest)),
                         static_cast<std::size_t>(std::llround(tone))),
              706, 706 * 0.01);
}

TEST(MusicQueue, ToneBelow37HzIsAnError) {
  MusicMachine mm;
  EXPECT_NO_THROW(Tone(mm.machine, 37, 1));
  try {
    Tone(mm.machine, 30, 1);
    ADD_FAILURE() << "a tone of 30 Hz was accepted";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Illegal function call in tone: 30 Hz");
  }
  EXPECT_THROW(Tone(mm.machine, 36.9, 1), PlatformError);
  EXPECT_NEAR(mm.machine.music.queueEndSample(), 48000 / 18.2, 1e-9);  // only the good tone
}

TEST(MusicQueue, AFaultyStringQueuesNothingAndKeepsTheState) {
  MusicMachine mm;
  EXPECT_THROW(PlayMacro(mm.machine, "o2cdeo7"), PlatformError);
  EXPECT_TRUE(mm.host.audio.empty());
  EXPECT_TRUE(mm.host.waits.empty());
  EXPECT_EQ(mm.machine.music.state, MusicState{});
}

}  // namespace
}  // namespace qm::music_queue_test
