/*
 * Runs operations of the program through the headless host, on a temporary copy of the built data.
 * RunGame and RunModule differ only in the operation they hand to RunIn, which builds a host and a
 * program for the one run and copies the outcome out before both go. TestProgram keeps its folder,
 * host and program alive instead, so a test can set them up and look into them between runs.
 */
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/module_file.h"
#include "launcher/run.h"
#include "module/map_module.h"

namespace qm::test {
namespace fs = std::filesystem;

namespace {
// A file that can't be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

GameFolder::GameFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the folders within
  // one process. An earlier process with the same id may have left a folder behind, so it is
  // cleared first.
  path_ = fs::temp_directory_path() /
          ("quillmarch-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::copy(fs::path(QM_GAME_DIR) / "DATA", path_ / "DATA", fs::copy_options::recursive);
}

GameFolder::~GameFolder() {
  // With an error code remove_all reports failure without throwing; an exception leaving a
  // destructor would end the test process.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void GameFolder::write(const std::string& name, std::string_view bytes) const {
  fs::create_directories((path_ / name).parent_path());
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string GameFolder::read(const std::string& name) const {
  return Slurp(path_ / name);
}
bool GameFolder::exists(const std::string& name) const {
  return fs::exists(path_ / name);
}
void GameFolder::remove(const std::string& name) const {
  fs::remove(path_ / name);
}

namespace {
GameRun RunIn(const GameFolder& folder, const std::string& keyScript, std::uint32_t seed,
              const fs::path& shotsDir, const std::function<void(Program&)>& main) {
  HeadlessHost host({keyScript, shotsDir, {}, true});
  GameRun run;
  Program p(host, folder.path(), seed);
  p.moduleCheck = WhyNotStartable;
  run.result = RunOperation(p, main);
  run.endLine = DescribeEnd(run.result);
  run.programSeconds = host.programSeconds();
  run.screen = p.display.screen;
  run.audio = host.audio();
  return run;
}
}  // namespace

GameRun RunGame(const GameFolder& folder, const std::string& keyScript, std::uint32_t seed,
                const fs::path& shotsDir) {
  return RunIn(folder, keyScript, seed, shotsDir, ProgramMain);
}

GameRun RunModule(const GameFolder& folder, char code, const std::string& keyScript,
                  std::uint32_t seed, const fs::path& shotsDir) {
  return RunIn(folder, keyScript, seed, shotsDir, [code](Program& p) { MapModuleMain(p, code); });
}

// The program takes the folder's path and the host, so both must stay declared before it in the
// struct.
TestProgram::TestProgram(const std::string& keyScript, std::uint32_t seed, int language)
    : host({keyScript, {}, {}}), program(host, folder.path(), seed) {
  program.language = language;
  program.moduleExtension = ".PBC";
  program.moduleCheck = WhyNotStartable;
}

RunResult TestProgram::run(const std::function<void(Program&)>& operation) {
  return RunOperation(program, operation);
}

void ExpectGolden(const std::string& testFolder, const std::string& name,
                  const std::string& actual) {
  const std::string relativePath = testFolder + "/goldens/" + name;
  fs::path path = fs::path(QM_TEST_DIR) / relativePath;
  const char* update = std::getenv("QM_UPDATE_GOLDENS");
  // An updating run returns before any comparison, so it passes whatever the text is.
  if (update && std::string(update) == "1") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << "no golden " << path << " (run with QM_UPDATE_GOLDENS=1)";
  EXPECT_EQ(Slurp(path), actual) << "golden " << relativePath << " differs";
}

}  // namespace qm::test
