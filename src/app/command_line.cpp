#include "app/command_line.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/hand_off_loop.h"
#include "app/module_file.h"
#include "module/map_module.h"
#include "platform/files.h"
#include "platform/game_lock.h"
#include "platform/host/headless_host.h"
#include "platform/host/sdl_host.h"
#include "platform/machine.h"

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

// What a program says when another holds the game folder: in the player's language where it is
// known, else in both.
std::string AlreadyRunning(const std::string& name, int language, const std::string& folder) {
  const std::string english = name + ": the game is already running in the folder " + folder +
                              "; only one game at a time can play there.\n";
  const std::string spanish = name + ": el juego ya está abierto en la carpeta " + folder +
                              "; allí solo se puede jugar una partida a la vez.\n";
  return language == 1 ? english : language == 2 ? spanish : english + spanish;
}

// The module could not be started after all (its file passed the check, then execv failed): the
// error report says why, on standard error and in a window opened again for it.
void ReportStartFailure(const qm::SdlOptions& settings, const std::string& why) {
  try {
    qm::SdlHost again(settings);
    qm::Machine m(again, ".", std::nullopt);
    m.programName = settings.programName;
    qm::ShowErrorReport(m, why);
  } catch (const qm::ProgramEnd&) {  // the window closed: the report was seen
  } catch (const std::exception&) {
    std::cerr << settings.programName << ": " << why << "\n";
  }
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

// The SDL host: the sound device closes, the window stays on the screen, and the module is
// executed in place of this process with the settings in force; when that fails after all, the
// error report says why.
class SdlStarter final : public qm::ModuleStarter {
 public:
  SdlStarter(std::optional<qm::SdlHost>& host, const std::string& name)
      : host_(host), name_(name) {}
  std::string whyNotStartable(const std::filesystem::path& file) const override {
    return qm::WhyNotStartable(file);
  }
  void ended(const qm::RunResult&) override {}
  std::optional<std::string> start(const std::string& module, int& status) override {
    const qm::SdlOptions settings = host_->settings();
    host_->handOn(settings);
    qm::ExecModule(module, qm::SettingsArguments(settings));
    const int error = errno;
    host_.reset();
    ReportStartFailure(settings, "Cannot start module " + module + ": " + std::strerror(error));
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
  // One game per folder: taken before anything is read or written, held to the end, and handed
  // on to the next program through exec.
  std::optional<qm::GameLock> lock;
  try {
    lock = qm::GameLock::Take(".");
  } catch (const qm::PlatformError& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  if (!lock) {
    std::error_code ec;
    const int language = name == qm::kFrontEndName ? 0 : qm::ModuleLanguage();
    std::cerr << AlreadyRunning(name, language, std::filesystem::current_path(ec).string());
    return 1;
  }
  qm::RunOptions runOptions;
  runOptions.seed = o.seed;
  if (o.headless) {
    std::string script;
    try {
      script = qm::ReadWholeFile(o.keys);
    } catch (const qm::PlatformError& e) {
      std::cerr << name << ": the key script: " << e.what() << "\n";
      return 2;
    }
    std::optional<qm::HeadlessHost> host;
    try {
      host.emplace(qm::HeadlessOptions{std::move(script), o.shots, o.wav});
    } catch (const std::invalid_argument& e) {
      std::cerr << name << ": " << o.keys << ": " << e.what() << "\n";
      return 2;
    } catch (const qm::PlatformError& e) {  // the sound's file cannot be written
      std::cerr << name << ": --wav: " << e.what() << "\n";
      return 2;
    }
    try {
      HeadlessStarter starter;
      const int status = qm::RunAndHandOff(*host, runOptions, name, starter);
      host->finish();
      return status;
    } catch (const qm::OutputRefused& e) {
      std::cerr << name << ": " << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  try {
    std::optional<qm::SdlHost> host;
    host.emplace(
        qm::SdlOptions{o.fullscreen, o.mute, o.scale, !o.noPad, name, qm::WindowPlaceHandedOn()});
    SdlStarter starter(host, name);
    return qm::RunAndHandOff(*host, runOptions, name, starter);
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace qm
