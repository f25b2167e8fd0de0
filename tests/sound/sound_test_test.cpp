// The sound test driven by key scripts through the headless host.
#include <gtest/gtest.h>

#include <string>

#include "platform/music.h"
#include "sound/sound_test.h"
#include "support/game_run.h"

namespace qm {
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
    test::ExpectGolden(
        language == 1 ? "sound/sound_test_english.txt" : "sound/sound_test_spanish.txt",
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

TEST(SoundTestScreen, KeysMoveTheNumberAndTheMark) {
  struct Case {
    const char* name;
    std::string keys;
    std::string number;  // the field after them
    int markRow;
  };
  const Case cases[] = {
      {"left on 1 wraps to 37", "key Left", " 37    ", 4},
      {"right on 37 wraps to 1", "key Left\nkey Right", " 1     ", 4},
      {"right counts up", "key Right\nkey Right", " 3     ", 4},
      {"left and right on row 5 change nothing", "key Down\nkey Left\nkey Right\nkey Left",
       " 1     ", 5},
      {"up on row 4 stays", "key Up", " 1     ", 4},
      {"down on row 5 stays", "key Down\nkey Down", " 1     ", 5},
      {"down then up", "key Down\nkey Up", " 1     ", 4},
      {"other keys are ignored", "key x\nkey Delete\nkey Space", " 1     ", 4},
      {"enter on row 4 plays and stays", "key Enter\nwait 1\nkey Right", " 2     ", 4},
  };
  for (const Case& c : cases) {
    const SoundTestRun run = RunSoundTest("wait 0.01\n" + c.keys + "\nwait 2");
    ASSERT_TRUE(StillRunning(run)) << c.name << ": " << run.result.detail;
    EXPECT_EQ(NumberField(run.screen), c.number) << c.name;
    EXPECT_EQ(MarkRow(run.screen), c.markRow) << c.name;
  }
}

TEST(SoundTestScreen, TheThreeBlanksWipeTheDigitsOfALongerNumber) {
  std::string keys = "wait 0.01\n";
  for (int i = 0; i < 9; ++i) keys += "key Right\n";  // 10
  keys += "wait 0.01\nkey Left\nwait 0.01";           // 9
  const SoundTestRun run = RunSoundTest(keys);
  EXPECT_EQ(NumberField(run.screen), " 9     ");
}

TEST(SoundTestScreen, EscapeLeavesFromEitherRowAndEnterOnlyFromRow5) {
  struct Case {
    const char* name;
    std::string keys;
    bool leaves;
  };
  const Case cases[] = {
      {"escape on row 4", "key Escape", true},
      {"escape on row 5", "key Down\nkey Escape", true},
      {"enter on row 5", "key Down\nkey Enter", true},
      {"enter on row 4", "key Enter", false},
  };
  for (const Case& c : cases) {
    const SoundTestRun run = RunSoundTest("wait 0.01\n" + c.keys + "\nwait 2");
    EXPECT_EQ(Returned(run), c.leaves) << c.name << ": " << run.result.detail;
    if (c.leaves) {
      EXPECT_EQ(run.screen.mode(), ScreenMode::High) << c.name;
      EXPECT_EQ(run.screen.gridUtf8(), std::string(30, '\n')) << c.name << ": not cleared";
    } else {
      EXPECT_EQ(run.screen.mode(), ScreenMode::Low) << c.name;
    }
  }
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
}  // namespace qm
