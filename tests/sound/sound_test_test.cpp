// The sound test driven by key scripts through the headless host.
#include <gtest/gtest.h>

#include <string>

#include "platform/music.h"
#include "sound/sound_test.h"
#include "support/game_run.h"

namespace qm::sound_test_test {
namespace {

// How a run of the sound test ended: its screen, whether it returned, what it played.
struct SoundTestRun {
  RunResult result;
  Screen screen;
  std::vector<SoundEvent> events;
  double seconds = 0;
};

SoundTestRun RunSoundTest(const std::string& keys, int language = 1) {
  test::TestProgram t(keys, 1, language);
  t.program.music.recording = true;
  SoundTestRun run;
  run.result = t.run(SoundTest);
  run.screen = t.program.display.screen;
  run.events = t.program.music.recorded;
  run.seconds = t.host.programSeconds();
  return run;
}

bool Returned(const SoundTestRun& run) {
  return run.result.kind == ProgramEnd::Kind::Finished;
}
bool StillRunning(const SoundTestRun& run) {
  return run.result.kind == ProgramEnd::Kind::HostStopped;
}

// The number field: row 4 from column 22, as far as its blanks reach.
std::string NumberField(const Screen& s) {
  return s.rowText(4).substr(21, 7);
}

int MarkRow(const Screen& s) {
  int row = 0;
  for (int r = 1; r <= s.rows(); ++r)
    if (s.cell(r, 4).ch == 16) row = row == 0 ? r : -1;
  return row;
}

TEST(SoundTestScreen, ShowsItsLabelsInBothLanguages) {
  for (int language : {1, 2}) {
    const SoundTestRun run = RunSoundTest("wait 0.01", language);
    ASSERT_TRUE(StillRunning(run)) << run.result.detail;
    ASSERT_EQ(run.screen.mode(), ScreenMode::Low);
    test::ExpectGolden("sound", language == 1 ? "sound_test_english.txt" : "sound_test_spanish.txt",
                       run.screen.gridUtf8());
    const Screen& s = run.screen;
    EXPECT_EQ(s.cell(2, 5).fg, 14);
    EXPECT_EQ(s.cell(4, 5).fg, 15);
    EXPECT_EQ(s.cell(5, 5).fg, 15);
    EXPECT_EQ(s.cell(4, 4).ch, 16);
    EXPECT_EQ(s.cell(4, 4).fg, 5);
    EXPECT_EQ(s.cell(4, 23).ch, '1');
    EXPECT_EQ(s.cell(4, 23).fg, 14);
  }
}

// After a cue the number and the mark are where they were. (The keys the sound test shares with
// the other viewers: tests/core/viewer_keys_test.cpp.)
TEST(SoundTestScreen, KeepsTheNumberAndTheMarkAfterACue) {
  const SoundTestRun run = RunSoundTest("wait 0.01\nkey Enter\nwait 1\nkey Right\nwait 2");
  ASSERT_TRUE(StillRunning(run)) << run.result.detail;
  EXPECT_EQ(NumberField(run.screen), " 2     ");
  EXPECT_EQ(MarkRow(run.screen), 4);
}

TEST(SoundTestScreen, TheThreeBlanksWipeTheDigitsOfALongerNumber) {
  std::string keys = "wait 0.01\n";
  for (int i = 0; i < 9; ++i) keys += "key Right\n";  // 10
  keys += "wait 0.01\nkey Left\nwait 0.01";           // 9
  const SoundTestRun run = RunSoundTest(keys);
  EXPECT_EQ(NumberField(run.screen), " 9     ");
}

TEST(SoundTestScreen, LeavesOnACleanScreen) {
  const SoundTestRun run = RunSoundTest("wait 0.01\nkey Down\nkey Enter\nwait 2");
  ASSERT_TRUE(Returned(run)) << run.result.detail;
  EXPECT_EQ(run.screen.mode(), ScreenMode::High);
  EXPECT_EQ(run.screen.gridUtf8(), std::string(30, '\n')) << "not cleared";
}

TEST(SoundTestScreen, EnterOnCue35PlaysTheWholeSweepAndLosesTheKeysPressedMeanwhile) {
  // 1, 37, 36, 35; Enter at 0.01 s; the sweep lasts about 5.8 s. Right and Escape pressed during
  // it are lost; the Right pressed after it counts.
  const SoundTestRun run = RunSoundTest(
      "wait 0.01\nkey Left\nkey Left\nkey Left\nkey Enter\n"
      "wait 1\nkey Right\nkey Escape\nwait 4.5\nkey Right\nkey Right\n"
      "wait 1\nkey Right\nwait 1");
  ASSERT_TRUE(StillRunning(run)) << run.result.detail;
  EXPECT_EQ(NumberField(run.screen), " 36    ");
  int tones = 0;
  for (const SoundEvent& e : run.events)
    if (e.frequencyHz > 0) ++tones;
  EXPECT_EQ(tones, 60);
  // The sweep ended after 5.76 s of program time.
  ASSERT_FALSE(run.events.empty());
  EXPECT_NEAR(run.events.back().startSample + run.events.back().lengthSamples,
              0.01 * kSampleRateHz + 276678, 100);
}

}  // namespace
}  // namespace qm::sound_test_test
