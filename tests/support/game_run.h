// Running the real program, or one of its operations, through the headless host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "core/run.h"
#include "platform/host/headless_host.h"

namespace qm::test {

// A fresh game folder: a temporary directory holding a copy of the built DATA folder. Names are
// relative to it with "/" separators ("KELD-SAV.DAT", "DATA/EXTRAS.DAT").
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void remove(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// How a whole run went.
struct GameRun {
  RunResult result;
  std::string endLine;  // what the headless run prints: "end", "chain MAP-M.PBC", "error ..."
  double programSeconds = 0;
  Screen screen;  // the last screen
  std::vector<std::int16_t> audio;
};

// Runs the program in the folder with a key script (see README) and a fixed seed. The module
// check is this computer's (app/module_file.h), as the native programs make it.
GameRun RunGame(const GameFolder& folder, const std::string& keyScript, std::uint32_t seed = 1,
                const std::filesystem::path& shotsDir = {});

// Runs the map module of map code `code` in the folder the same way.
GameRun RunModule(const GameFolder& folder, char code, const std::string& keyScript,
                  std::uint32_t seed = 1, const std::filesystem::path& shotsDir = {});

// One program on a fresh folder, for tests that drive operations directly. The key script
// feeds the keys; when it is over the run stops (ProgramEnd HostStopped). Modules are checked
// as above.
struct TestProgram {
  explicit TestProgram(const std::string& keyScript = "wait 3600", std::uint32_t seed = 1,
                       int language = 1);
  GameFolder folder;
  HeadlessHost host;
  Program program;
  // Runs an operation as the program would: ends and errors are caught and described.
  RunResult run(const std::function<void(Program&)>& operation);
};

// Compares text with the golden file tests/<testFolder>/goldens/<name> (the goldens stand beside
// their tests); with QM_UPDATE_GOLDENS=1 in the environment the golden is rewritten instead.
void ExpectGolden(const std::string& testFolder, const std::string& name,
                  const std::string& actual);

}  // namespace qm::test
