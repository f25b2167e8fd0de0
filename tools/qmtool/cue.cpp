// qmtool cue: plays one sound cue of the game as the player hears it, into a WAV file or through
// the sound device, and tells its length. The menu, the extras list and the sound test play
// their cues in the music state that the main menu's melody leaves behind (foreground, length 32,
// legato, tempo 120, the melody's octave), and a cue's strings set only what they name, so that
// state is the one a preview starts from; --fresh starts from a fresh program's state instead.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "core/program.h"
#include "device.h"
#include "platform/capture/wav.h"
#include "platform/host/headless_host.h"
#include "platform/music.h"
#include "sound/cues.h"

namespace qmtool {
namespace {

constexpr const char* kUsage = "usage: cue N [-o OUT.wav] [--fresh]";
// The octave the menu's melody plays most of its notes in.
constexpr const char* kMelodyOctave = "o2";

int ParseCueNumber(const std::string& text) {
  std::size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size())
    throw std::invalid_argument("not a cue number: " + text + " (" + kUsage + ")");
  return n;
}

int Cue(const Args& args) {
  std::filesystem::path out;
  std::optional<int> number;
  bool fresh = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--fresh") {
      fresh = true;
    } else if (args[i] == "-o") {
      if (++i == args.size()) throw std::invalid_argument("-o needs a file name");
      out = args[i];
    } else if (!number) {
      number = ParseCueNumber(args[i]);
    } else {
      throw std::invalid_argument(kUsage);
    }
  }
  if (!number) throw std::invalid_argument(kUsage);

  // An hour of program time is far more than the longest cue needs.
  qm::HeadlessHost host(qm::HeadlessOptions{"wait 3600\n", {}, {}, true});
  qm::Program p(host, std::filesystem::current_path(), 1u);
  try {
    if (!fresh) {
      p.menuOctave = kMelodyOctave;
      qm::PlayMacro(p, std::string("mfl32mlt120") + kMelodyOctave);
    }
    qm::PlayCue(p, *number);
  } catch (const qm::ProgramEnd& end) {
    throw std::runtime_error("the cue did not end: " + end.detail);
  }
  const double samples = p.music.queueEndSample();
  std::vector<std::int16_t> audio = host.audio();
  audio.resize(static_cast<std::size_t>(std::llround(samples)), 0);

  std::cout << "cue " << *number << ": " << std::llround(samples) << " samples, "
            << samples / qm::kSampleRateHz << " seconds" << std::endl;
  if (!out.empty()) {
    qm::WriteWav(out, audio, qm::kSampleRateHz);
  } else {
    PlayOnDevice(audio);
  }
  return 0;
}

const Register kCue("cue",
                    {"N [-o OUT.wav] [--fresh]  play one sound cue as the menu and the sound test "
                     "play it (in the music state the menu's melody leaves: legato, length 32, "
                     "tempo 120, octave 2); --fresh: in a fresh program's state",
                     Cue});

}  // namespace
}  // namespace qmtool
