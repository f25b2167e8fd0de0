// The sound cues: what representative cues sound like, what each flushes, and the music state
// it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/music.h"
#include "sound/cues.h"
#include "support/game_run.h"

namespace qm::cues_test {
namespace {

constexpr double kRest64AtTempo120 = 1500;  // 240 / 120 / 64 s at 48 kHz
constexpr double kToneSamples = 0.3 / 18.2 * kSampleRateHz;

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

// What a cue sounds like, worked out by hand from the era's rules: a whole note lasts 240/T
// seconds; a note sounds for 7/8 of its length (MN), all of it (ML) or half (MS); C of octave 0
// is 66 Hz, the other semitones of octave 0 are 70.1, 74.3, 78.4, 82.5, 88, 93.5, 99, 104.5,
// 110, 116.8 and 123.8 Hz, and each octave doubles them.
struct Heard {
  double hz;  // 0 for silence
  double length;
  double sounding;
};
constexpr double kSixtyFourth = 1500;  // at tempo 120
constexpr Heard Normal(double hz, double length) {
  return {hz, length, length * 7 / 8};
}
constexpr Heard Legato(double hz, double length) {
  return {hz, length, length};
}
constexpr Heard Staccato(double hz, double length) {
  return {hz, length, length / 2};
}
constexpr Heard Silence(double length) {
  return {0, length, 0};
}
// The closing steps' rest: a 64th at tempo 120 (not after cue 14).
constexpr Heard kClosingRest = Silence(kSixtyFourth);

struct HeardCue {
  int cue;
  std::vector<Heard> sounds;
};

std::vector<HeardCue> RepresentativeCues() {
  const double e120 = 12000, s120 = 6000, t120 = 3000;  // 8th, 16th, 32nd at tempo 120
  const double t130 = 240.0 / 130 / 32 * 48000;         // a 32nd at tempo 130
  auto eighth = [](int tempo) { return 240.0 / tempo / 8 * 48000; };
  std::vector<HeardCue> cues = {
      // Chosen: A3 B3 A3 B3 A3 in 64ths, D4 in a 16th, a 32nd's rest.
      {2,
       {Normal(880, kSixtyFourth), Normal(990.4, kSixtyFourth), Normal(880, kSixtyFourth),
        Normal(990.4, kSixtyFourth), Normal(880, kSixtyFourth), Normal(1188.8, s120), Silence(t120),
        kClosingRest}},
      // The logo's jingle: C4 in a 16th, G4 in a dotted quarter.
      {12, {Normal(1056, s120), Normal(1584, 36000), kClosingRest}},
      // Typing: one D3 in a 64th, and nothing after it.
      {14, {Normal(594.4, kSixtyFourth)}},
      // Erased: B2 down to C2, seven slurred 64ths.
      {16,
       {Legato(495.2, kSixtyFourth), Legato(440, kSixtyFourth), Legato(396, kSixtyFourth),
        Legato(352, kSixtyFourth), Legato(330, kSixtyFourth), Legato(297.2, kSixtyFourth),
        Legato(264, kSixtyFourth), kClosingRest}},
      // Locked: one C3 in an 8th.
      {23, {Normal(528, e120), kClosingRest}},
      // Ten 16ths a fourth apart, C2 up to B5, each its own step.
      {37,
       {Normal(264, s120), Normal(352, s120), Normal(495.2, s120), Normal(660, s120),
        Normal(880, s120), Normal(1188.8, s120), Normal(1584, s120), Normal(2112, s120),
        Normal(2816, s120), Normal(3961.6, s120), kClosingRest}},
  };
  // At tempo 130, slurred 32nds each followed by a 32nd's rest: F#4 F4 D4 B3 G3 D#4 G4 B4.
  HeardCue one{1, {}};
  for (double hz : {1496.0, 1408.0, 1188.8, 990.4, 792.0, 1254.4, 1584.0, 1980.8}) {
    one.sounds.push_back(Legato(hz, t130));
    one.sounds.push_back(Silence(t130));
  }
  one.sounds.push_back(kClosingRest);
  cues.push_back(one);
  // Staccato 8ths rising step by step while the tempo climbs from 170 to 230: the first step is
  // G2 A2 B2 C#3 at 170, the second the same at 175, the last D3 E3 F#3 G#3 at 230.
  HeardCue nine{9, {}};
  for (double hz : {396.0, 440.0, 495.2, 560.8}) nine.sounds.push_back(Staccato(hz, eighth(170)));
  for (double hz : {396.0, 440.0, 495.2, 560.8}) nine.sounds.push_back(Staccato(hz, eighth(175)));
  cues.push_back(nine);
  return cues;
}

// Cue 9's last step and what follows it.
std::vector<Heard> EndOfCue9() {
  const double at230 = 240.0 / 230 / 8 * 48000;
  return {Staccato(594.4, at230), Staccato(660, at230), Staccato(748, at230), Staccato(836, at230),
          kClosingRest};
}

void ExpectHeard(const SoundEvent& played, const Heard& heard, std::size_t i) {
  EXPECT_NEAR(played.frequencyHz, heard.hz, 0.05) << "sound " << i;
  EXPECT_NEAR(played.lengthSamples, heard.length, 1e-6) << "sound " << i;
  EXPECT_NEAR(played.soundSamples, heard.sounding, 1e-6) << "sound " << i;
}

TEST(SoundCues, RepresentativeCuesSoundAsWorkedOutByHand) {
  for (const HeardCue& cue : RepresentativeCues()) {
    SCOPED_TRACE("cue " + std::to_string(cue.cue));
    const PlayedCue played = Play(cue.cue);
    ASSERT_GE(played.events.size(), cue.sounds.size());
    for (std::size_t i = 0; i < cue.sounds.size(); ++i)
      ExpectHeard(played.events[i], cue.sounds[i], i);
    if (cue.cue != 9) {
      EXPECT_EQ(played.events.size(), cue.sounds.size());
    }
    // In program time the cue lasts just its notes and rests: the polls of a flush fall within
    // the queue's grace, so the next sound follows without a gap.
    double total = 0;
    for (const SoundEvent& e : played.events) total += e.lengthSamples;
    EXPECT_NEAR(played.programSamples, total, 1.0);
  }
  const PlayedCue nine = Play(9);
  ASSERT_EQ(nine.events.size(), 12u * 4 + 1);  // twelve steps of four notes, the closing rest
  const std::vector<Heard> end = EndOfCue9();
  for (std::size_t i = 0; i < end.size(); ++i)
    ExpectHeard(nine.events[nine.events.size() - end.size() + i], end[i], i);
}

// Every cue sounds: at least one note, then the closing steps.
TEST(SoundCues, EveryCueSoundsBeforeItsClosingRest) {
  for (int n = 1; n <= kCueCount; ++n) {
    const PlayedCue played = Play(n);
    bool sounded = false;
    for (const SoundEvent& e : played.events) sounded = sounded || e.frequencyHz > 0;
    EXPECT_TRUE(sounded) << "cue " << n;
    if (n != kCueTyping) {
      ASSERT_FALSE(played.events.empty());
      EXPECT_EQ(played.events.back().frequencyHz, 0) << "cue " << n;
      EXPECT_NEAR(played.events.back().lengthSamples, kRest64AtTempo120, 1e-6) << "cue " << n;
    }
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
}  // namespace qm::cues_test
