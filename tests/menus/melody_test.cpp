// The menu's melody: its notes, its length in program time, its octave through the cues, and its
// place kept through the dialogues and the extras list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menus/main_menu.h"
#include "menus/menu_run.h"
#include "platform/music_macro.h"
#include "saves/save_file.h"
#include "support/game_run.h"

namespace qm::test::melody_test {
namespace {

// A 32nd note at tempo 120 lasts 0.0625 s, which at 48000 samples a second makes 3000 samples.
constexpr double kSamplesPer32nd = 48000 * 0.0625;

// The note an event sounds ("F#2"), or "-" for a rest.
std::string NoteName(const SoundEvent& e) {
  // Note numbers are 12 x octave + semitone and run from 0 to 83, seven octaves. Number 30 gives
  // 30 % 12 = 6 and 30 / 12 = 2, so "F#2". A pitch within 0.01 Hz of none of them gives "?".
  static const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (e.frequencyHz == 0) return "-";
  for (int k = 0; k < 84; ++k)
    if (std::abs(NoteFrequencyHz(k) - e.frequencyHz) < 0.01)
      return kNames[k % 12] + std::to_string(k / 12);
  return "?";
}

// A rest has frequency 0 and matches no note, so it gives -1 as well; callers skip rests first.
int OctaveOf(const SoundEvent& e) {
  for (int k = 0; k < 84; ++k)
    if (std::abs(NoteFrequencyHz(k) - e.frequencyHz) < 0.01) return k / 12;
  return -1;
}

// The melody as the menu starts it, for the given number of steps.
std::vector<SoundEvent> MelodySteps(int steps) {
  TestProgram t;
  t.run([&](Program& p) {
    // The macro sets foreground play, 32nd notes and legato. It is played before recording starts,
    // so the list holds only what the steps themselves sound.
    PlayMacro(p, "mfl32ml");
    p.menuMelody = {1, 1};
    p.music.recording = true;
    // A step handles one symbol, and an octave digit makes no event, so fewer events than steps
    // can come back: 336 steps give 320.
    for (int i = 0; i < steps; ++i) MenuMelodyStep(p);
  });
  return t.program.music.recorded;
}

TEST(MenuMelody, OneRoundIs320TimedSymbolsIn20Seconds) {
  TestProgram t;
  std::string octaveBeforeFirstNote;
  // The start value 99 cannot pass for the expected 0, so the check depends on the step having
  // run.
  std::size_t eventsAfterFirstStep = 99;
  t.run([&](Program& p) {
    PlayMacro(p, "mfl32ml");
    p.menuMelody = {1, 1};
    p.music.recording = true;
    MenuMelodyStep(p);
    octaveBeforeFirstNote = p.menuOctave;
    eventsAfterFirstStep = p.music.recorded.size();
    // The three pieces have 113, 112 and 111 symbols, 336 together. The first was taken above, so
    // the loop begins at 1. Sixteen of them are octave digits, which leaves 320 timed ones.
    for (int i = 1; i < 113 + 112 + 111; ++i) MenuMelodyStep(p);
  });
  const std::vector<SoundEvent>& events = t.program.music.recorded;
  EXPECT_EQ(octaveBeforeFirstNote, "o0");
  EXPECT_EQ(eventsAfterFirstStep, 0u) << "an octave digit takes no time";
  ASSERT_EQ(events.size(), 320u);
  double total = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_NEAR(events[i].lengthSamples, kSamplesPer32nd, 1e-6) << i;
    EXPECT_NEAR(events[i].soundSamples, events[i].frequencyHz == 0 ? 0 : kSamplesPer32nd, 1e-6)
        << "legato: " << i;
    // Each event must start exactly where the one before it ends.
    if (i > 0) {
      EXPECT_DOUBLE_EQ(events[i].startSample,
                       events[i - 1].startSample + events[i - 1].lengthSamples)
          << "gapless: " << i;
    }
    total += events[i].lengthSamples;
  }
  // 320 events of 3000 samples make 960000, which is 20 s at 48000 a second.
  EXPECT_DOUBLE_EQ(total, 20.0 * 48000);
  EXPECT_NEAR(t.host.programSeconds(), 20.0, 1e-3);
  // After its last symbol the melody has wrapped to piece 1, position 1, ready for the next round.
  EXPECT_EQ(t.program.menuMelody.piece, 1);
  EXPECT_EQ(t.program.menuMelody.position, 1);
  EXPECT_EQ(t.program.menuOctave, "o2") << "piece 3 ends in octave 2";

  std::string notes;
  for (std::size_t i = 0; i < events.size(); ++i)
    notes += NoteName(events[i]) + ((i + 1) % 16 == 0 ? "\n" : " ");
  ExpectGolden("menus", "melody_round.txt", notes);
}

TEST(MenuMelody, TheSecondRoundRepeatsTheFirst) {
  // The first round leaves the octave at 2, but the second opens with its own octave digit again,
  // so the pitches must agree event by event.
  const std::vector<SoundEvent> two = MelodySteps(2 * 336);
  ASSERT_EQ(two.size(), 640u);
  for (std::size_t i = 0; i < 320; ++i)
    EXPECT_EQ(two[i].frequencyHz, two[i + 320].frequencyHz) << i;
}

TEST(MenuMelody, GoesOnInItsOwnOctaveAfterACueInTheMenu) {
  // At 5 s the melody plays in octave 2; cue 2 of a copy ends in octave 4.
  const MenuRun run = RunMenu("wait 5\nkey C\nwait 0.2\nkey 3\nwait 0.2\nkey Y\nwait 2\n");
  // This must stop the test on failure, because the search below has no end check and relies on
  // the cue being there.
  ASSERT_EQ(CueCount(run.sounds, 2), 1);
  std::size_t cue = 0;
  while (NoteName(run.sounds[cue]) != "A3" || NoteName(run.sounds[cue + 5]) != "D4") ++cue;
  // The cue is six notes, A3 B3 A3 B3 A3 D4, so the melody resumes at cue + 6. Rests are passed
  // over because they carry no octave.
  std::size_t next = cue + 6;
  while (next < run.sounds.size() && run.sounds[next].frequencyHz == 0) ++next;
  ASSERT_LT(next, run.sounds.size());
  EXPECT_EQ(OctaveOf(run.sounds[next]), 2);
  EXPECT_NEAR(run.sounds[next].lengthSamples, kSamplesPer32nd, 1e-6);
}

TEST(MenuMelody, RunsOnThroughTheDialoguesAndTheExtrasList) {
  // No cue sounds here, so what the menu played is the melody from its start, unbroken.
  struct Case {
    const char* name;
    std::string script;
    bool extras;
  };
  const std::string downs = "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n";
  for (const Case& c :
       {Case{"copy refused",
             "wait 1\nkey C\nwait 1\nkey 2\nwait 1\nkey N\nwait 1\nkey Escape\nwait 1\n", false},
        Case{"delete refused", "wait 1\nkey Delete\nwait 1\nkey N\nwait 1\n", false},
        Case{"extras left", downs + "key Enter\nwait 2\nkey Down\nkey Escape\nwait 2\n", true}}) {
    MenuSetup setup;
    setup.extras = c.extras;
    const MenuRun run = RunMenu(c.script, setup);
    // A round has only 16 untimed symbols, so 200 steps give at least 184 events. The longest
    // script lasts about 5 s, some 80 symbols, so the index below stays inside the list.
    const std::vector<SoundEvent> melody = MelodySteps(200);
    ASSERT_GT(run.sounds.size(), 30u) << c.name;
    for (std::size_t i = 0; i < run.sounds.size(); ++i) {
      ASSERT_EQ(run.sounds[i].frequencyHz, melody[i].frequencyHz) << c.name << " " << i;
      ASSERT_EQ(run.sounds[i].lengthSamples, melody[i].lengthSamples) << c.name << " " << i;
    }
  }
}

TEST(MenuMelody, StartsFromTheTopOnEveryCallAndRunsOnThroughTheEnterPrompt) {
  // A place left by an earlier call of the menu; Enter at 2 s ends the prompt, the list follows.
  TestProgram t("wait 2\nkey Enter\nwait 2\n");
  t.folder.write("KELD-SAV.DAT", kFiveEmptySlots);
  t.run([](Program& p) {
    BuildSlotSummaries(p);
    // This place and octave differ from the melody's start, so a menu that carried on from them
    // would miss the comparison at once.
    p.menuMelody = {3, 40};
    p.menuOctave = "o3";
    p.music.recording = true;
    MainMenu(p, 0);
  });
  // The list heading shows that the Enter at 2 s ended the prompt, so the sounds really span both
  // phases.
  ASSERT_EQ(RowText(t.program.display.screen, 15), "Choose your option:");
  const std::vector<SoundEvent>& played = t.program.music.recorded;
  const std::vector<SoundEvent> melody = MelodySteps(200);
  // Four seconds at 16 symbols a second make about 64.
  ASSERT_GT(played.size(), 60u) << "four seconds of 32nds";
  ASSERT_LT(played.size(), melody.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i].frequencyHz, melody[i].frequencyHz) << i;
    ASSERT_EQ(played[i].lengthSamples, melody[i].lengthSamples) << i;
  }
}

}  // namespace
}  // namespace qm::test::melody_test
