// The player through the headless host: program time is the music's time.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/headless_host.h"
#include "platform/machine.h"
#include "platform/music.h"

namespace qm::music_headless_test {
namespace {

// The host is declared first because the machine is constructed from it.
struct HeadlessMusic {
  HeadlessHost host{HeadlessOptions{"wait 60\n", {}, {}, true}};
  Machine machine{host, std::filesystem::temp_directory_path(), 1u};
};

// A 32nd note at tempo 120 is 3000 samples, so 320 of them make 960000 samples, or 20 seconds at
// 48000 a second. The first call only sets the state that the later calls rely on.
TEST(MusicHeadless, LegatoNotesOfSeparateCallsLastExactlyTheirLength) {
  HeadlessMusic h;
  PlayMacro(h.machine, "mlt120l32o3");
  const char* notes[] = {"c", "d", "e", "f", "g"};
  for (int i = 0; i < 320; ++i) PlayMacro(h.machine, notes[i % 5]);
  EXPECT_EQ(h.host.programSeconds(), 20.0);
  const std::vector<std::int16_t>& audio = h.host.audio();
  ASSERT_EQ(audio.size(), 960000u);
  for (std::size_t i = 1; i < audio.size(); ++i)
    ASSERT_FALSE(audio[i] == 0 && audio[i - 1] == 0) << "silence at " << i;
}

// Three quarter notes (72000 samples), the tone (about 791) and the rest (1500) add up to 74291
// after rounding, all waited for by the last call.
TEST(MusicHeadless, BackgroundMusicHoldsNoTimeUntilAForegroundString) {
  HeadlessMusic h;
  PlayMacro(h.machine, "mbcde");
  Tone(h.machine, 470, 0.3);
  EXPECT_EQ(h.host.programSeconds(), 0.0);
  PlayMacro(h.machine, "mfp64");
  EXPECT_DOUBLE_EQ(h.host.programSeconds(),
                   static_cast<double>(std::llround(72000 + 0.3 / 18.2 * 48000 + 1500)) / 48000.0);
}

// A poll of 0.1 ms is 4.8 samples. After 10 or 50 polls (48 or 240 samples) the second note still
// joins the first at 1500; after 100 polls it starts 480 samples later, at 1980.
TEST(MusicHeadless, ANoteAfterAShortPauseFollowsOnAndAfterALongOneStartsAtTheStream) {
  struct Case {
    int polls;             // 0.1 ms each
    double expectedStart;  // of the second note, in samples
  };
  for (const Case c : {Case{10, 1500}, Case{50, 1500}, Case{100, 1500 + 480}}) {
    HeadlessHost host{HeadlessOptions{"wait 60\n", {}, {}, true}};
    Machine machine{host, std::filesystem::temp_directory_path(), 1u};
    // Set before the first note, so that recorded[1] is the second one.
    machine.music.recording = true;
    PlayMacro(machine, "l64c");
    for (int i = 0; i < c.polls; ++i) host.poll(machine);
    PlayMacro(machine, "c");
    ASSERT_EQ(machine.music.recorded.size(), 2u);
    EXPECT_EQ(machine.music.recorded[1].startSample, c.expectedStart) << c.polls << " polls";
    EXPECT_EQ(host.audio().size(), static_cast<std::size_t>(c.expectedStart) + 1500u);
  }
}

}  // namespace
}  // namespace qm::music_headless_test
