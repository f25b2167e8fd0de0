#include "platform/music_macro.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/error.h"

namespace qm {
namespace {

// Octave 0, C to B; each octave up doubles.
constexpr double kOctaveZeroHz[12] = {66.0, 70.1, 74.3,  78.4,  82.5,  88.0,
                                      93.5, 99.0, 104.5, 110.0, 116.8, 123.8};
// The semitone of the letters A to G within their octave.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};
constexpr int kHighestNote = 83;  // B of octave 6
// A whole note lasts 240/T seconds.
constexpr double kWholeNoteSampleTempo = 240.0 * kSampleRateHz;

bool Ignored(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == ';';
}

class MacroReader {
 public:
  explicit MacroReader(std::string_view macro) : macro_(macro) {}

  // Skips the characters ignored between commands; false at the end of the string.
  bool nextCommand() {
    while (pos_ < macro_.size() && Ignored(macro_[pos_])) ++pos_;
    start_ = pos_;
    return pos_ < macro_.size();
  }
  char take() { return pos_ < macro_.size() ? AsciiUpper(macro_[pos_++]) : '\0'; }
  bool takeIf(char c) {
    if (pos_ < macro_.size() && AsciiUpper(macro_[pos_]) == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // An unsigned decimal number, when one follows (very long ones are held at a value that is out
  // of every range).
  std::optional<int> number() {
    if (pos_ >= macro_.size() || macro_[pos_] < '0' || macro_[pos_] > '9') return std::nullopt;
    int value = 0;
    while (pos_ < macro_.size() && macro_[pos_] >= '0' && macro_[pos_] <= '9') {
      value = std::min(value * 10 + (macro_[pos_] - '0'), 1000000);
      ++pos_;
    }
    return value;
  }
  int number(int low, int high) {
    const std::optional<int> n = number();
    if (!n || *n < low || *n > high) fail();
    return *n;
  }
  // The length's factor of the dots that follow: each adds half of the one before.
  double dots() {
    double factor = 1, addition = 0.5;
    while (takeIf('.')) {
      factor += addition;
      addition /= 2;
    }
    return factor;
  }
  [[noreturn]] void fail() const {
    const std::size_t end = std::max(pos_, start_ + 1);
    throw PlatformError("Illegal function call in music macro at position " +
                        std::to_string(start_ + 1) + ": " +
                        Excerpt(macro_.substr(start_, end - start_)));
  }

 private:
  std::string_view macro_;
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
};

double NoteSamples(const MusicState& state, int length, double dotFactor) {
  return kWholeNoteSampleTempo / (static_cast<double>(state.tempo) * length) * dotFactor;
}

double SoundingPart(Articulation articulation) {
  switch (articulation) {
    case Articulation::Legato:
      return 1.0;
    case Articulation::Staccato:
      return 0.5;
    case Articulation::Normal:
      break;
  }
  return 7.0 / 8.0;
}

MacroNote Note(const MusicState& state, int noteIndex, int length, double dotFactor) {
  const double samples = NoteSamples(state, length, dotFactor);
  return {samples, samples * SoundingPart(state.articulation), NoteFrequencyHz(noteIndex)};
}

MacroNote Rest(const MusicState& state, int length, double dotFactor) {
  return {NoteSamples(state, length, dotFactor), 0, 0};
}

// A note letter with its sharp or flat, its own length and its dots. E#, F-, B# and C- sound as
// the neighbouring semitone; below C of octave 0 and above B of octave 6 the note is held at the
// end of the range.
MacroNote LetterNote(MacroReader& in, const MusicState& state, char letter) {
  int semitone = kLetterSemitone[letter - 'A'];
  if (in.takeIf('#') || in.takeIf('+')) {
    ++semitone;
  } else if (in.takeIf('-')) {
    --semitone;
  }
  const std::optional<int> length = in.number();
  if (length && (*length < 1 || *length > 64)) in.fail();
  const double dotFactor = in.dots();
  const int noteIndex = std::clamp(12 * state.octave + semitone, 0, kHighestNote);
  return Note(state, noteIndex, length.value_or(state.length), dotFactor);
}

}  // namespace

double NoteFrequencyHz(int noteIndex) {
  noteIndex = std::clamp(noteIndex, 0, kHighestNote);
  return kOctaveZeroHz[noteIndex % 12] * static_cast<double>(1 << (noteIndex / 12));
}

std::vector<MacroNote> ParseMusicMacro(MusicState& state, std::string_view macro) {
  MusicState s = state;
  std::vector<MacroNote> notes;
  MacroReader in(macro);
  while (in.nextCommand()) {
    const char command = in.take();
    switch (command) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        notes.push_back(LetterNote(in, s, command));
        break;
      case 'N': {
        const int n = in.number(0, 84);
        const double dotFactor = in.dots();
        notes.push_back(n == 0 ? Rest(s, s.length, dotFactor)
                               : Note(s, n - 1, s.length, dotFactor));
        break;
      }
      case 'P': {
        const int length = in.number(1, 64);
        notes.push_back(Rest(s, length, in.dots()));
        break;
      }
      case 'O':
        s.octave = in.number(0, 6);
        break;
      case '<':
        s.octave = std::max(0, s.octave - 1);
        break;
      case '>':
        s.octave = std::min(6, s.octave + 1);
        break;
      case 'L':
        s.length = in.number(1, 64);
        break;
      case 'T':
        s.tempo = in.number(32, 255);
        break;
      case 'M':
        switch (in.take()) {
          case 'F':
            s.background = false;
            break;
          case 'B':
            s.background = true;
            break;
          case 'N':
            s.articulation = Articulation::Normal;
            break;
          case 'L':
            s.articulation = Articulation::Legato;
            break;
          case 'S':
            s.articulation = Articulation::Staccato;
            break;
          default:
            in.fail();
        }
        break;
      default:  // X (a string given by reference) among them
        in.fail();
    }
  }
  state = s;
  return notes;
}

}  // namespace qm
