// The queue keeps its own clock in fractional samples of the output stream: each event starts
// exactly where the one before ended, and its samples are those between the rounded ends, so
// that nothing drifts however many events are queued.
#include "platform/music.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "platform/music_macro.h"

namespace qm {
namespace {

constexpr double kLowestToneHz = 37;

std::int64_t Rounded(double sample) {
  return std::llround(sample);
}

}  // namespace

void Music::queue(Host& host, const MacroNote& note) {
  // When the stream has played past the end of the queue by more than the grace, the queue ran
  // dry: it starts again at the stream's present position, and the voice starts afresh. Within
  // the grace the next sound follows the last one without a gap, as a sound device that still
  // holds its safety margin plays it.
  const std::uint64_t clock = host.audioClock();
  if (Rounded(queueEnd_) + kQueueGraceSamples < static_cast<std::int64_t>(clock)) {
    queueEnd_ = static_cast<double>(clock);
    synth_.stop();
  }
  const double start = queueEnd_;
  queueEnd_ = start + note.lengthSamples;
  if (recording)
    recorded.push_back({start, note.lengthSamples, note.soundSamples, note.frequencyHz});

  const std::int64_t first = Rounded(start);
  const std::int64_t end = Rounded(queueEnd_);
  const std::int64_t soundEnd = std::clamp(Rounded(start + note.soundSamples), first, end);
  const auto sounding = static_cast<std::size_t>(soundEnd - first);
  const auto count = static_cast<std::size_t>(end - first);
  if (count == 0) return;
  buffer_.resize(count);
  std::int16_t* out = buffer_.data();
  if (sounding > 0) synth_.sound(out, sounding, note.frequencyHz, sounding < count);
  synth_.rest(out + sounding, count - sounding);
  host.writeAudio(static_cast<std::uint64_t>(first), out, count);
}

void PlayMacro(Machine& m, std::string_view macro) {
  const std::vector<MacroNote> notes = ParseMusicMacro(m.music.state, macro);
  for (const MacroNote& note : notes) m.music.queue(m.host, note);
  if (!m.music.state.background)
    m.host.waitAudio(m, static_cast<std::uint64_t>(Rounded(m.music.queueEndSample())));
}

void Tone(Machine& m, double frequencyHz, double durationTicks) {
  if (!(frequencyHz >= kLowestToneHz)) {
    std::ostringstream message;
    message << "Illegal function call in tone: " << frequencyHz << " Hz";
    throw PlatformError(message.str());
  }
  if (!(durationTicks >= 0) || !std::isfinite(durationTicks)) {
    std::ostringstream message;
    message << "Illegal function call in tone: " << durationTicks << " ticks";
    throw PlatformError(message.str());
  }
  const double samples = durationTicks * kClockTickSeconds * kSampleRateHz;
  m.music.queue(m.host, {samples, samples, frequencyHz});
}

double MacroLengthSamples(MusicState& state, std::string_view macro) {
  double samples = 0;
  for (const MacroNote& note : ParseMusicMacro(state, macro)) samples += note.lengthSamples;
  return samples;
}

}  // namespace qm
