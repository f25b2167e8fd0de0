// The command line that the front end and the map modules share: presentation options, and the
// choice of host.
#include "host_main.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "game/run.h"
#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"

namespace {

std::string Usage(const std::string& name) {
  return "usage: " + name +
         " [--fullscreen] [--mute]\n"
         "       " +
         name +
         " --headless --keys FILE [--shots DIR] [--wav FILE] [--seed N]\n"
         "  --fullscreen  start in full screen (Alt+Enter toggles it)\n"
         "  --mute        silence the sound; all timing stays the same\n"
         "  --headless    no window and no sound device: program time is virtual, keys come from\n"
         "                the key script FILE, screenshots go to DIR, the sound to a WAV file\n"
         "  --seed N      a fixed seed for the random numbers (headless)\n";
}

struct Options {
  bool help = false, fullscreen = false, mute = false, headless = false;
  std::string keys, shots, wav;
  std::optional<std::uint32_t> seed;
};

// Reads the arguments left to right and returns false for an unknown option, a missing value or a
// malformed seed. A repeated option keeps its last value.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and advances i, so that the loop doesn't read
    // it as an option. It takes whatever follows: --keys --mute names a key script called --mute.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string seedText;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--keys") {
      if (!value(o.keys)) return false;
    } else if (a == "--shots") {
      if (!value(o.shots)) return false;
    } else if (a == "--wav") {
      if (!value(o.wav)) return false;
    } else if (a == "--seed") {
      if (!value(seedText)) return false;
      std::uint32_t seed = 0;
      const char* end = seedText.data() + seedText.size();
      auto [stop, error] = std::from_chars(seedText.data(), end, seed);
      // The whole text must be a decimal number that fits 32 bits: 4294967295 passes, while
      // 4294967296, -1 and 12x are refused.
      if (seedText.empty() || error != std::errc{} || stop != end) return false;
      o.seed = seed;
    } else {
      return false;
    }
  }
  // A headless run takes its keys from the script, so it needs --keys with a name that isn't
  // empty.
  return !o.headless || !o.keys.empty();
}

}  // namespace

namespace qm {

// Returns 2 for a bad command line or key script, 0 for help, 1 when the run throws or the module
// can't be started, and otherwise the status the run reports.
int HostMain(int argc, char** argv, const std::string& name, const ProgramRun& run) {
  const std::string kUsage = Usage(name);
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << kUsage;
    return 2;
  }
  if (o.help) {
    std::cout << kUsage;
    return 0;
  }
  qm::RunOptions runOptions;
  runOptions.seed = o.seed;
  if (o.headless) {
    std::ifstream in(o.keys, std::ios::binary);
    if (!in) {
      std::cerr << "quillmarch: cannot read the key script " << o.keys << "\n";
      return 2;
    }
    std::stringstream script;
    script << in.rdbuf();
    // Empty until the script is accepted: a std::invalid_argument from construction gives status 2
    // with the file's name, while errors of the run itself give 1 below.
    std::optional<qm::HeadlessHost> host;
    try {
      host.emplace(qm::HeadlessOptions{script.str(), o.shots, o.wav});
    } catch (const std::invalid_argument& e) {
      std::cerr << name << ": " << o.keys << ": " << e.what() << "\n";
      return 2;
    }
    try {
      qm::RunResult result = run(*host, runOptions);
      std::cout << qm::DescribeEnd(result) << std::endl;
      // Reached only when run returns; an exception from run skips it.
      host->finish();
      return result.status;
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  try {
    qm::SdlHost host({o.fullscreen, o.mute});
    qm::RunResult result = run(host, runOptions);
    // Only a hand-off without a platform error starts a module, named by detail. If startModule
    // returns, the start counts as failed. A headless run just prints the end and starts nothing.
    if (result.kind == qm::ProgramEnd::Kind::HandOff && !result.platformError) {
      host.startModule(result.detail);
      std::cerr << "quillmarch: could not start the game module " << result.detail << "\n";
      return 1;
    }
    return result.status;
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace qm
