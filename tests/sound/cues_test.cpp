// The sound cues: every cue's strings, what it flushes, and the music state it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/music.h"
#include "platform/music_macro.h"
#include "sound/cues.h"
#include "support/game_run.h"

namespace qm {
namespace {

constexpr double kRest64AtTempo120 = 1500;  // 240 / 120 / 64 s at 48 kHz
constexpr double kToneSamples = 0.3 / 18.2 * kSampleRateHz;

// The cue table as published, typed again here: the strings of each cue in order. Cue 35 is
// computed and has a test of its own.
struct CueStrings {
  int cue;
  std::vector<std::string> strings;
};

const std::vector<CueStrings>& PublishedCues() {
  static const std::vector<CueStrings> cues = {
      {1, {"t130mll32o4f+p32fp32dp32o3bp32gp32o4d+p32gp32bp32mnt120"}},
      {2, {"mno3l64ababao4l16dp32"}},
      {3, {"mno3l16fgfafl8bp32"}},
      {4, {"mno3l32ababcdl16gp32"}},
      {5, {"mno3l16cdedefefgfgagal8bl16p16fgal8b"}},
      {6, {"mno3l16cdp16dep16efgfdp16cdp16dep16el8f.l8e"}},
      {7, {"mno3l16cdp16dep16efgfdp16al8el16gl8f"}},
      {8, {"mnl8o3ap16l16aagl4a.p64"}},
      {9,
       {"msl8o2t170gabo3c+", "t175o2gabo3c+", "t190o2g+a+o3cd", "o2g+a+o3cd", "t205o2abo3c+d+",
        "o2abo3c+d+", "t212o2a+o3cde ", "o2a+o3cde", "t218o2bo3c+d+t222f", "cdef+", "t226o3c+d+fg",
        "t230def+g+mn"}},
      {10, {"mlo3l8amna+bl2o4cp64"}},
      {11, {"msl64o2bmn"}},
      {12, {"t120mno4l16cl4g."}},
      {13, {"mnl8o1bagfel4d.p2p64"}},
      {14, {"o3mnl64d"}},
      {15, {"mnt155l4o3fcl8o2a.mlo3dmnl32dmll8emnl32el8dc+.d+.c+.l16c.o2b-.l2o3cp64"}},
      {16, {"mll64o2bagfedc"}},
      {17, {"mnt180l2o3ap8l16aab-p16ap16gp16fp16cp16fp16l4gl16o4cp16l2cp8"}},
      {18, {"mnt180l16o4cccp16o3gp16o4cp16c+p16o3g+p16o4c+p16d+p16o3b-p16o4d+p16l1fp64"}},
      {19, {"mnl64o1gp64gp16fp64fp16ep64e"}},
      {20, {"mnt140mll4o1a.l8bl4o2co1al32o2g+gg+gg+gg+gg+gg+gg+gg+gl2a"}},
      {21, {"mll64o3cp64ep64g"}},
      {22, {"mll64o2dc+c"}},
      {23, {"o3l8c"}},
      {24, {"mll64o4cp64ep64g"}},
      {25, {"mll64o4gp64ep64c"}},
      {26, {"mll64o3dgo4d"}},
      {27, {"mll64o1bagfedc"}},
      {28, {"mll64o3co2go3cego4co3go2g+o3cd+g+d+g+o4cd+g+d+o2a+o3dfa+fa+o4dfa+fmnt120"}},
      {29, {"o5l64mlefgabbmn"}},
      {30, {"msl64o0e"}},
      {31, {"t240mll64o2bagfedc"}},
      {32, {"mlo5l64bp32bp32bp32bp32bp32"}},
      {33, {"l16mlo4fg+o5fc+d+g+"}},
      {34, {"o0l64cdcdcdefefgabaababgfefedcdc"}},
      {36, {"mnl64o4a"}},
      {37,
       {"mnl16o2c", "l16o2f", "l16o2b", "l16o3e", "l16o3a", "l16o4d", "l16o4g", "l16o5c", "l16o5f",
        "l16o5b"}},
  };
  return cues;
}

// What the strings queue from a fresh program's music state, with the closing steps.
std::vector<MacroNote> ExpectedNotes(const CueStrings& cue) {
  MusicState state;
  std::vector<MacroNote> notes;
  std::vector<std::string> strings = cue.strings;
  strings.push_back("mfl32mlt120");
  if (cue.cue != 14) strings.push_back("p64");
  for (const std::string& s : strings)
    for (const MacroNote& note : ParseMusicMacro(state, s)) notes.push_back(note);
  return notes;
}

double TotalLength(const std::vector<MacroNote>& notes) {
  double total = 0;
  for (const MacroNote& note : notes) total += note.lengthSamples;
  return total;
}

// Plays one cue on a fresh program and keeps what it queued and how long it took.
struct PlayedCue {
  std::vector<SoundEvent> events;
  double programSamples = 0;
  bool keyWaiting = false;
  MusicState state;
};

PlayedCue Play(int n, const std::string& keyScript = "wait 3600",
               const std::string& menuOctave = "") {
  test::TestProgram t(keyScript);
  t.program.music.recording = true;
  t.program.menuOctave = menuOctave;
  const double before = t.host.programSeconds();
  const RunResult result = t.run([n](Program& p) { PlayCue(p, n); });
  EXPECT_EQ(result.kind, ProgramEnd::Kind::Finished) << "cue " << n << ": " << result.detail;
  PlayedCue played;
  played.events = t.program.music.recorded;
  played.programSamples = (t.host.programSeconds() - before) * kSampleRateHz;
  played.keyWaiting = t.program.keyboard.waiting();
  played.state = t.program.music.state;
  return played;
}

TEST(SoundCues, EveryCueQueuesItsPublishedStringsAndTakesTheirLength) {
  ASSERT_EQ(PublishedCues().size(), 36u);
  for (const CueStrings& cue : PublishedCues()) {
    SCOPED_TRACE("cue " + std::to_string(cue.cue));
    const std::vector<MacroNote> expected = ExpectedNotes(cue);
    const PlayedCue played = Play(cue.cue);
    ASSERT_EQ(played.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(played.events[i].lengthSamples, expected[i].lengthSamples, 1e-6) << "note " << i;
      EXPECT_NEAR(played.events[i].soundSamples, expected[i].soundSamples, 1e-6) << "note " << i;
      EXPECT_NEAR(played.events[i].frequencyHz, expected[i].frequencyHz, 1e-6) << "note " << i;
    }
    // In program time the cue lasts just its notes and rests: the polls of a flush fall within
    // the queue's grace, so the next sound follows without a gap.
    EXPECT_NEAR(played.programSamples, TotalLength(expected), 1.0);
  }
}

// A few lengths worked out by hand: a 64th note at tempo 120 is 1500 samples.
TEST(SoundCues, LengthsWorkedOutByHand) {
  struct Case {
    int cue;
    double samples;
  };
  const Case cases[] = {
      {2, 5 * 1500 + 6000 + 3000 + 1500},  // five 64ths, a 16th, a 32nd rest, the closing rest
      {12, 6000 + 36000 + 1500},           // a 16th and a dotted quarter at tempo 120
      {14, 1500},                          // one 64th and no closing rest
      {23, 12000 + 1500},                  // an 8th
      {36, 1500 + 1500},
      {16, 7 * 1500 + 1500},  // seven 64ths; the flush's poll comes on top in program time
  };
  for (const Case& c : cases) {
    const PlayedCue played = Play(c.cue);
    double total = 0;
    for (const SoundEvent& e : played.events) total += e.lengthSamples;
    EXPECT_NEAR(total, c.samples, 1e-6) << "cue " << c.cue;
  }
}

TEST(SoundCues, FlushedCuesDiscardAKeyPressedWhileTheySoundAndTheOthersKeepIt) {
  const std::set<int> keepKeys = {2, 3, 4, 8, 10, 12, 13, 14, 21, 22, 24, 25, 29, 30, 32, 36};
  for (int n = 1; n <= kCueCount; ++n) {
    // Every cue sounds for longer than 10 ms, so the key arrives while it plays.
    const PlayedCue played = Play(n, "wait 0.01\nkey x\nwait 3600");
    EXPECT_EQ(played.keyWaiting, keepKeys.count(n) == 1) << "cue " << n;
  }
}

TEST(SoundCues, SteppedCuesFlushAfterTheirLastStepToo) {
  // Late keys: during cue 9's last step (it lasts about 7 s) and cue 37's (about 1.3 s).
  EXPECT_FALSE(Play(9, "wait 6.9\nkey x\nwait 3600").keyWaiting);
  EXPECT_FALSE(Play(37, "wait 1.2\nkey x\nwait 3600").keyWaiting);
}

TEST(SoundCues, NumbersOutsideTheTablePlayOnlyTheClosingSteps) {
  for (int n : {0, 38, -1}) {
    test::TestProgram t;
    t.program.music.recording = true;
    PlayMacro(t.program, "mst200l8o1mb");  // a state the closing string must put back
    t.run([n](Program& p) { PlayCue(p, n); });
    ASSERT_EQ(t.program.music.recorded.size(), 1u) << "cue " << n;
    const SoundEvent rest = t.program.music.recorded[0];
    EXPECT_EQ(rest.frequencyHz, 0) << "cue " << n;
    EXPECT_NEAR(rest.lengthSamples, kRest64AtTempo120, 1e-6) << "cue " << n;
    EXPECT_EQ(t.program.music.state, (MusicState{1, 32, 120, Articulation::Legato, false}))
        << "cue " << n;
  }
}

TEST(SoundCues, Cue14EndsWithoutTheClosingRestAndCue13WithIt) {
  const PlayedCue typing = Play(14);
  ASSERT_EQ(typing.events.size(), 1u);
  EXPECT_GT(typing.events.back().frequencyHz, 0);  // the note itself is last
  const PlayedCue thirteen = Play(13);
  EXPECT_EQ(thirteen.events.back().frequencyHz, 0);
  EXPECT_NEAR(thirteen.events.back().lengthSamples, kRest64AtTempo120, 1e-6);
}

TEST(SoundCues, TheClosingStringTakesTheMenuOctave) {
  // Cue 23 ("o3l8c") leaves octave 3; the menu's octave, when set, replaces it.
  struct Case {
    std::string menuOctave;
    int octave;
  };
  for (const Case& c : {Case{"", 3}, Case{"o2", 2}, Case{"o0", 0}}) {
    test::TestProgram t;
    t.program.menuOctave = c.menuOctave;
    t.run([](Program& p) { PlayCue(p, 23); });
    EXPECT_EQ(t.program.music.state, (MusicState{c.octave, 32, 120, Articulation::Legato, false}))
        << "menuOctave \"" << c.menuOctave << "\"";
    // The next note sounds in that octave: C of octave 0 is 66 Hz.
    t.program.music.recording = true;
    PlayMacro(t.program, "c");
    ASSERT_EQ(t.program.music.recorded.size(), 1u);
    EXPECT_NEAR(t.program.music.recorded[0].frequencyHz, 66.0 * (1 << c.octave), 0.01);
    EXPECT_NEAR(t.program.music.recorded[0].lengthSamples, 3000, 1e-6);  // a 32nd at 120
  }
}

TEST(SoundCues, Cue35SweepsTempoAndPitchDownInSixtySteps) {
  const PlayedCue played = Play(35);
  ASSERT_EQ(played.events.size(), 121u);  // 60 rests and 60 tones, then the closing rest
  for (int k = 1; k <= 60; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const SoundEvent& rest = played.events[static_cast<std::size_t>(2 * k - 2)];
    const SoundEvent& tone = played.events[static_cast<std::size_t>(2 * k - 1)];
    const int tempo = 257 - 2 * k;  // 255 down to 137
    EXPECT_EQ(rest.frequencyHz, 0);
    EXPECT_NEAR(rest.lengthSamples, 60.0 / tempo / 4 * kSampleRateHz, 1e-6);
    EXPECT_EQ(tone.frequencyHz, 710 - 4 * k);  // 706 Hz down to 470 Hz
    EXPECT_NEAR(tone.lengthSamples, kToneSamples, 1e-6);
    EXPECT_EQ(tone.soundSamples, tone.lengthSamples);
  }
  EXPECT_NEAR(played.events.back().lengthSamples, kRest64AtTempo120, 1e-6);
  EXPECT_EQ(played.state, (MusicState{4, 32, 120, Articulation::Legato, false}));
  double total = 0;
  for (const SoundEvent& e : played.events) total += e.lengthSamples;
  EXPECT_NEAR(played.programSamples, total, 1.0);
}

TEST(SoundCues, Cue35DiscardsKeysPressedDuringItsSteps) {
  EXPECT_FALSE(Play(35, "wait 0.01\nkey x\nwait 3600").keyWaiting);
  EXPECT_FALSE(Play(35, "wait 3\nkey x\nwait 3600").keyWaiting);
}

}  // namespace
}  // namespace qm
