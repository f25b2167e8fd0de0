// The lengths, pitches and articulations that macro strings queue, and their errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/music.h"
#include "platform/music_macro.h"

namespace qm::music_macro_test {
namespace {

// A whole note lasts 11520000 / tempo samples, and a length divides that: t60c is 192000 / 4 =
// 48000. Each dot adds half of the previous addition, so "c.." is 24000 + 12000 + 6000 = 42000.
struct LengthCase {
  const char* macro;
  double samples;
};

// From the default state: octave 4, length 4, tempo 120 (a quarter note is 24000 samples).
const LengthCase kLengthCases[] = {
    {"c", 24000},
    {"t120l32c", 3000},
    {"c4.", 36000},
    {"c..", 42000},
    {"c8...", 12000 * 1.875},
    {"l8cde", 36000},
    {"c8d16", 18000},
    {"C4.D8", 48000},
    {"t60c", 48000},
    {"t255l64c", 11520000.0 / (255 * 64)},
    {"t32l1c", 360000},
    {"t240c t60c", 60000},
    {"l16cl2d", 6000 + 48000},
    {"n0", 24000},
    {"l16n0.", 9000},
    {"n1n84", 48000},
    {"p4", 24000},
    {"p8.", 18000},
    {"l1p64..", 1500 * 1.75},
    {"mncmlcmsc", 72000},
    {"mbcdmfe", 72000},
    {"o3c<c>c>>>>>>c", 96000},
    {"c d,e;f\tg\na", 6 * 24000},
    {"", 0},
    {"mlmnmsmfmbo2l8t200", 0},
    // A whole tune: tempo 155, lengths, dots, sharps, flats, rests and articulations;
    // 2.390625 whole notes.
    {"mnt155l4o3fcl8o2a.mlo3dmnl32dmll8emnl32el8dc+.d+.c+.l16c.o2b-.l2o3cp64",
     2.390625 * 11520000.0 / 155},
};

// Every row starts from a new state, so a tempo or length set in one string does not leak into the
// next row.
TEST(MusicMacroLength, TableOfStringsFromTheDefaultState) {
  for (const LengthCase& c : kLengthCases) {
    MusicState state;
    EXPECT_NEAR(MacroLengthSamples(state, c.macro), c.samples, 1e-6) << c.macro;
  }
}

TEST(MusicMacroLength, StateCarriesFromOneStringToTheNext) {
  MusicState state;
  EXPECT_EQ(MacroLengthSamples(state, "o2l8t60mlmb"), 0);
  EXPECT_EQ(state, (MusicState{2, 8, 60, Articulation::Legato, true}));
  EXPECT_EQ(MacroLengthSamples(state, "c"), 24000);  // an eighth at tempo 60
  // At tempo 60 a half note is 192000 / 2 = 96000 samples, and the < lowers the octave from 2 to
  // 1.
  EXPECT_EQ(MacroLengthSamples(state, "mfmsl2<c"), 96000);
  EXPECT_EQ(state, (MusicState{1, 2, 60, Articulation::Staccato, false}));
}

// Two separate states are used because both functions change the one they are given. The string
// mixes dots, accidentals, rests and n0, and the final states must match as well as the lengths.
TEST(MusicMacroLength, AgreesWithTheNotesPlayed) {
  MusicState a, b;
  const char* macro = "t200l8o3cd+e-.p16mln0l2gmsf#32";
  double sum = 0;
  for (const MacroNote& note : ParseMusicMacro(a, macro)) sum += note.lengthSamples;
  EXPECT_EQ(MacroLengthSamples(b, macro), sum);
  EXPECT_EQ(a, b);
}

struct PitchCase {
  const char* macro;
  double hz;
};

// Each octave doubles the frequency, so o4c is 66 * 16. An accidental can cross into the next
// octave: o4b# is the c of octave 5 and o4c- the b of octave 3. At the ends the pitch is held
// instead, so o0c- stays at 66 and o6>>b stays in octave 6. The n numbers count semitones from 1
// at o0c: n34 is 33 steps up, two octaves and nine semitones, which is o2a.
const PitchCase kPitchCases[] = {
    {"o2a", 440},         {"o0c", 66},         {"o6b", 123.8 * 64},
    {"o4c", 66 * 16},     {"o1f#", 187},       {"o1g-", 187},
    {"o3a+", 116.8 * 8},  {"e#", 88 * 16},     {"f-", 82.5 * 16},
    {"o4b#", 66 * 32},    {"o4c-", 123.8 * 8}, {"o0c-", 66},
    {"o6b#", 123.8 * 64}, {"n1", 66},          {"n84", 123.8 * 64},
    {"n34", 440},         {"o0<<c", 66},       {"o6>>b", 123.8 * 64},
};

TEST(MusicMacroNotes, PitchOfEachWayOfNamingANote) {
  for (const PitchCase& c : kPitchCases) {
    MusicState state;
    const std::vector<MacroNote> notes = ParseMusicMacro(state, c.macro);
    // Fatal, because notes[0] is read next.
    ASSERT_EQ(notes.size(), 1u) << c.macro;
    EXPECT_NEAR(notes[0].frequencyHz, c.hz, 1e-9) << c.macro;
  }
}

// Rests are returned as notes too, hence five entries. Their length still counts as time, but they
// have no sounding part, even n0 under legato.
TEST(MusicMacroNotes, ArticulationSetsTheSoundingPart) {
  MusicState state;
  const std::vector<MacroNote> notes = ParseMusicMacro(state, "cmlcmscp4mln0");
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[0].soundSamples, 21000);  // normal: 7/8
  EXPECT_EQ(notes[1].soundSamples, 24000);  // legato: all of it
  EXPECT_EQ(notes[2].soundSamples, 12000);  // staccato: half
  EXPECT_EQ(notes[3].soundSamples, 0);      // rests have no articulation
  EXPECT_EQ(notes[4].soundSamples, 0);
  EXPECT_EQ(notes[4].frequencyHz, 0);
}

struct ErrorCase {
  const char* macro;
  const char* message;
};

// Positions count from 1, include spaces and point at the start of the command. A value out of
// range is quoted with its digits in the spelling used, as in T31; a missing one leaves just the
// letter, and "o-1" counts as missing because the minus is no digit. The last row holds a number
// too large for 32 bits, which must be reported like any other bad tempo.
const ErrorCase kErrorCases[] = {
    {"cdq", "position 3: q"},    {"o7", "position 1: o7"},
    {"cT31", "position 2: T31"}, {"t256", "position 1: t256"},
    {"l0", "position 1: l0"},    {"l65", "position 1: l65"},
    {"n85", "position 1: n85"},  {"cp", "position 2: p"},
    {"c p.", "position 3: p"},   {"x", "position 1: x"},
    {"c65", "position 1: c65"},  {"c0", "position 1: c0"},
    {"mq", "position 1: mq"},    {"m", "position 1: m"},
    {"o", "position 1: o"},      {"t", "position 1: t"},
    {"n", "position 1: n"},      {"l", "position 1: l"},
    {"o-1", "position 1: o"},    {"c#+", "position 3: +"},
    {"h", "position 1: h"},      {"t99999999999", "position 1: t99999999999"},
};

TEST(MusicMacroErrors, NameThePositionAndCommand) {
  for (const ErrorCase& c : kErrorCases) {
    MusicState state;
    // Differs from the default octave 4, so a state that was reset to its defaults would be
    // noticed too.
    state.octave = 2;
    try {
      MacroLengthSamples(state, c.macro);
      ADD_FAILURE() << c.macro << " was accepted";
    } catch (const PlatformError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Illegal function call in music macro at ") + c.message)
          << c.macro;
    }
    EXPECT_EQ(state.octave, 2) << c.macro << ": a failed string changed the state";
  }
}

}  // namespace
}  // namespace qm::music_macro_test
