#include "app/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/hand_off_loop.h"
#include "app/module_file.h"
#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"

namespace {

std::string Usage(const std::string& name) {
  return "usage: " + name +
         " [--fullscreen] [--mute] [--scale sharp|crisp] [--no-pad]\n"
         "       " +
         name +
         " --headless --keys FILE [--shots DIR] [--wav FILE] [--seed N]\n"
         "  --fullscreen  start in full screen (Alt+Enter toggles it)\n"
         "  --mute        silence the sound; all timing stays the same\n"
         "  --scale MODE  sharp (the default): whole multiples, then a linear last step, so\n"
         "                every pixel has the same size; crisp: nearest neighbour only\n"
         "  --no-pad      game pads give no keys (by default a pad's D-pad or left stick\n"
         "                walks, A or Start is Enter, B or Back is Escape, Y is yes, X is no,\n"
         "                LB and RB are 1 and 2)\n"
         "  --headless    no window and no sound device: program time is virtual, keys come from\n"
         "                the key script FILE, screenshots go to DIR, the sound to a WAV file\n"
         "  --seed N      a fixed seed for the random numbers (headless)\n";
}

struct Options {
  bool help = false, fullscreen = false, mute = false, headless = false, noPad = false;
  qm::ScaleMode scale = qm::ScaleMode::Sharp;
  std::string keys, shots, wav;
  std::optional<std::uint32_t> seed;
};

// Reads the command line; on a fault, `fault` says what was wrong and the result is false.
bool Parse(int argc, char** argv, Options& o, std::string& fault) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out, const char* what) {
      if (i + 1 >= argc) {
        fault = a + " needs " + what;
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--no-pad") {
      o.noPad = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--keys") {
      if (!value(o.keys, "a key script FILE")) return false;
    } else if (a == "--shots") {
      if (!value(o.shots, "a folder DIR")) return false;
    } else if (a == "--wav") {
      if (!value(o.wav, "a FILE to write")) return false;
    } else if (a == "--scale") {
      if (!value(text, "sharp or crisp")) return false;
      if (text != "sharp" && text != "crisp") {
        fault = "--scale is sharp or crisp, not " + text;
        return false;
      }
      o.scale = text == "crisp" ? qm::ScaleMode::Crisp : qm::ScaleMode::Sharp;
    } else if (a == "--seed") {
      if (!value(text, "a number N")) return false;
      o.seed = qm::ParseSeed(text);
      if (!o.seed) {
        fault = qm::SeedFault("--seed", text);
        return false;
      }
    } else if (const auto equals = a.find('='); a.starts_with("--") && equals != a.npos) {
      const std::string option = a.substr(0, equals);
      if (option == "--fullscreen" || option == "--mute" || option == "--headless" ||
          option == "--no-pad")
        fault = option + " takes no value (" + a + ")";
      else if (option == "--keys" || option == "--shots" || option == "--wav" ||
               option == "--seed" || option == "--scale")
        fault =
            "an option and its value are separate words: " + option + " " + a.substr(equals + 1);
      else
        fault = "unknown option " + option;
      return false;
    } else if (a.starts_with("-")) {
      fault = "unknown option " + a;
      return false;
    } else {
      fault = "unexpected argument " + a + " (the game takes options only)";
      return false;
    }
  }
  if (o.headless && o.keys.empty()) {
    fault = "--headless needs --keys FILE, the key script that plays in place of the keyboard";
    return false;
  }
  return true;
}

// The game's files are named relative to the current folder, which must be a game folder: one
// that holds DATA (in any letter case, as the names are found).
bool CurrentFolderHoldsData() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name == "DATA" && entry.is_directory(ec)) return true;
  }
  return false;
}

// Headless: the end is printed; a hand-off ends the run (the module is only named).
class HeadlessStarter final : public qm::ModuleStarter {
 public:
  std::string whyNotStartable(const std::filesystem::path& file) const override {
    return qm::WhyNotStartable(file);
  }
  void ended(const qm::RunResult& result) override {
    std::cout << qm::DescribeEnd(result) << std::endl;
  }
  std::optional<std::string> start(const std::string&, int&) override { return std::nullopt; }
};

// The SDL host: once the last sound has played, the module is executed in place of this process,
// which closes the window and the sound device (closing them first would leave the screen black
// the longer); if it cannot be, they are closed before the message.
class SdlStarter final : public qm::ModuleStarter {
 public:
  SdlStarter(std::optional<qm::SdlHost>& host, const std::string& name)
      : host_(host), name_(name) {}
  std::string whyNotStartable(const std::filesystem::path& file) const override {
    return qm::WhyNotStartable(file);
  }
  void ended(const qm::RunResult&) override {}
  std::optional<std::string> start(const std::string& module, int& status) override {
    host_->prepareExec();
    qm::ExecModule(module);
    host_.reset();
    std::cerr << name_ << ": could not start the game module " << module << "\n";
    status = 1;
    return std::nullopt;
  }

 private:
  std::optional<qm::SdlHost>& host_;
  std::string name_;
};

}  // namespace

namespace qm {

int CommandLineMain(int argc, char** argv, const std::string& name) {
  const std::string kUsage = Usage(name);
  Options o;
  if (std::string fault; !Parse(argc, argv, o, fault)) {
    std::cerr << name << ": " << fault << "\n" << kUsage;
    return 2;
  }
  if (o.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!CurrentFolderHoldsData()) {
    std::error_code ec;
    std::cerr << name << ": the folder " << std::filesystem::current_path(ec).string()
              << " has no DATA folder. The game runs in its game folder, the one that holds "
                 "DATA/: start it with the quillmarch command (or ./run.sh in the source "
                 "folder).\n";
    return 1;
  }
  qm::RunOptions runOptions;
  runOptions.seed = o.seed;
  if (o.headless) {
    std::ifstream in(o.keys, std::ios::binary);
    if (!in) {
      std::cerr << name << ": cannot read the key script " << o.keys << "\n";
      return 2;
    }
    std::stringstream script;
    script << in.rdbuf();
    std::optional<qm::HeadlessHost> host;
    try {
      host.emplace(qm::HeadlessOptions{script.str(), o.shots, o.wav});
    } catch (const std::invalid_argument& e) {
      std::cerr << name << ": " << o.keys << ": " << e.what() << "\n";
      return 2;
    }
    try {
      HeadlessStarter starter;
      const int status = qm::RunAndHandOff(*host, runOptions, name, starter);
      host->finish();
      return status;
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  try {
    std::optional<qm::SdlHost> host;
    host.emplace(qm::SdlOptions{o.fullscreen, o.mute, o.scale, !o.noPad});
    SdlStarter starter(host, name);
    return qm::RunAndHandOff(*host, runOptions, name, starter);
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace qm
