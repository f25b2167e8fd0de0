// qmtool play: plays music-macro strings one after another on one music state, into a WAV file
// or through the sound device, and tells their total length.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "device.h"
#include "platform/capture/wav.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"
#include "platform/music.h"

namespace qmtool {

// Plays the samples through the default sound device and returns when they have been heard.
void PlayOnDevice(const std::vector<std::int16_t>& samples) {
  if (SDL_Init(SDL_INIT_AUDIO) != 0)
    throw std::runtime_error(std::string("no sound device: ") + SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = qm::kSampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error("no sound device could be opened: " + why);
  }
  const auto bytes = static_cast<Uint32>(samples.size() * sizeof(std::int16_t));
  if (bytes > 0 && SDL_QueueAudio(device, samples.data(), bytes) != 0) {
    const std::string why = SDL_GetError();
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    throw std::runtime_error("the sound device refused the samples: " + why);
  }
  SDL_PauseAudioDevice(device, 0);
  while (SDL_GetQueuedAudioSize(device) > 0) SDL_Delay(10);
  // What left the queue is still in the device's buffer: let it play out.
  SDL_Delay(static_cast<Uint32>(1000 * 2 * have.samples / have.freq) + 50);
  SDL_CloseAudioDevice(device);
  SDL_Quit();
}

namespace {

int Play(const Args& args) {
  std::filesystem::path out;
  std::vector<std::string> macros;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (++i == args.size()) throw std::invalid_argument("-o needs a file name");
      out = args[i];
    } else {
      macros.push_back(args[i]);
    }
  }
  if (macros.empty()) throw std::invalid_argument("usage: play [-o OUT.wav] MACRO...");

  // The strings are checked and measured first; the headless host's script then lets their
  // time pass (and a second more).
  qm::MusicState state;
  double samples = 0;
  for (const std::string& macro : macros) samples += qm::MacroLengthSamples(state, macro);
  const std::string script =
      "wait " + std::to_string(static_cast<long long>(samples / qm::kSampleRateHz) + 2) + "\n";
  qm::HeadlessHost host(qm::HeadlessOptions{script, {}, {}, true});
  qm::Machine machine(host, std::filesystem::current_path(), 1u);
  for (const std::string& macro : macros) qm::PlayMacro(machine, macro);
  qm::PlayMacro(machine, "mf");  // when the last string left the background, wait for the rest
  std::vector<std::int16_t> audio = host.audio();
  audio.resize(static_cast<std::size_t>(std::llround(samples)), 0);

  if (!out.empty()) {
    qm::WriteWav(out, audio, qm::kSampleRateHz);
  } else {
    PlayOnDevice(audio);
  }
  std::cout << std::llround(samples) << " samples, " << samples / qm::kSampleRateHz << " seconds\n";
  return 0;
}

const Register kPlay("play", {"[-o OUT.wav] MACRO...  play music-macro strings", Play});

}  // namespace
}  // namespace qmtool
