// The tone generator: one square-wave voice, a queue of notes, rests and tones with its own
// clock in samples, and the music-macro player.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/sample_rate.h"
#include "platform/synth.h"

namespace qm {

class Host;
struct MacroNote;
struct Machine;

inline constexpr double kClockTickSeconds = 1.0 / 18.2;

// The few keyboard polls a program makes between two foreground sounds (the main menu polls
// once after each note of its melody) take a little time. A sound queued within this grace
// after the queue's end still starts exactly at that end, so back-to-back calls stay gapless
// and exact in program time on every host. The SDL host's device keeps a safety margin of
// queued sound larger than this, so there the next sound is queued before the device runs dry.
inline constexpr std::int64_t kQueueGraceSamples = kSampleRateHz / 200;  // 5 ms
static_assert(kQueueGraceSamples * 1000 / kSampleRateHz == 5);

enum class Articulation { Normal, Legato, Staccato };

// The state that persists from one string to the next.
struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  Articulation articulation = Articulation::Normal;
  bool background = false;
  bool operator==(const MusicState&) const = default;
};

// One queued sound: it starts where the one before ended and sounds for its first soundSamples
// (a rest, frequency 0, sounds for none of it). Positions are fractional samples of the output
// stream, so that nothing drifts.
struct SoundEvent {
  double startSample;
  double lengthSamples;
  double soundSamples;
  double frequencyHz;
};

class Music {
 public:
  MusicState state;
  // The end of all that is queued, in fractional samples of the output stream.
  double queueEndSample() const { return queueEnd_; }
  // When recording, every queued event is kept (for tests and tools).
  bool recording = false;
  std::vector<SoundEvent> recorded;

  // Appends one note, rest or tone to the queue and hands its samples to the host: the only
  // code that moves the queue's end and drives the voice.
  void queue(Host& host, const MacroNote& note);

 private:
  double queueEnd_ = 0;
  Synth synth_;
  std::vector<std::int16_t> buffer_;  // the samples of the event being queued
};

// Plays a music-macro string; in the foreground returns when everything queued has played.
void PlayMacro(Machine& m, std::string_view macro);
// Appends a tone of frequencyHz for durationTicks clock ticks (1/18.2 s) and returns at once.
void Tone(Machine& m, double frequencyHz, double durationTicks);
// The length in samples that a macro string would queue, starting from a given state (the
// state is advanced as playing would). Throws PlatformError as PlayMacro would.
double MacroLengthSamples(MusicState& state, std::string_view macro);

}  // namespace qm
