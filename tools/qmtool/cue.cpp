// qmtool cue: plays one sound cue of the game, with the music state a fresh program has, into a
// WAV file or through the sound device, and tells its length.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "device.h"
#include "game/program.h"
#include "platform/host/headless_host.h"
#include "platform/music.h"
#include "platform/wav.h"
#include "sound/cues.h"

namespace qmtool {
namespace {

constexpr const char* kUsage = "usage: cue N [-o OUT.wav]";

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
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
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
  qm::HeadlessHost host(qm::HeadlessOptions{"wait 3600\n", {}, {}});
  qm::Program p(host, std::filesystem::current_path(), 1u);
  try {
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

const Register kCue("cue", {"N [-o OUT.wav]  play one sound cue of the game", Cue});

}  // namespace
}  // namespace qmtool
