/*
 * Builds a temporary game folder around a DATA folder, reads the story index and figures once,
 * then reads maps A to O and checks their spots against them. Each fault goes to the caller's
 * sink, which the spots command prints and counts. Without a story index no map is read.
 */
#include "check_spots.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "command.h"
#include "core/run.h"
#include "module/map_file.h"
#include "module/sprites.h"
#include "module/story.h"
#include "platform/cp437.h"
#include "platform/host/headless_host.h"

namespace qmtool {
namespace fs = std::filesystem;

DataGameFolder::DataGameFolder(const std::string& dir)
    : path_(fs::temp_directory_path() / ("qmtool-game-" + std::to_string(::getpid()))) {
  // Clears what an earlier process with the same number left. One process must hold only one such
  // object at a time, as they would share the path.
  fs::remove_all(path_);
  fs::create_directories(path_);
  // A relative link target would be resolved from the link's own folder, hence absolute().
  fs::create_directory_symlink(fs::absolute(dir), path_ / "DATA");
}

DataGameFolder::~DataGameFolder() {
  std::error_code ignored;
  // remove_all deletes the link without following it, so the real DATA folder stays. The error
  // code keeps the destructor from throwing.
  fs::remove_all(path_, ignored);
}

int CheckMapSpots(const std::string& dir, const FaultSink& fault) {
  const DataGameFolder game(dir);
  qm::HeadlessHost host{{"", {}, {}}};
  qm::Program p(host, game.path(), 1u);
  int maps = 0;
  std::optional<qm::Story> story;
  qm::Sprites sprites;
  const qm::RunResult read = qm::RunOperation(p, [&](qm::Program& program) {
    story = qm::Story::Read(program);
    sprites = qm::ReadSprites(program);
  });
  if (read.platformError) fault("", 0, qm::Utf8FromCp437(read.detail));
  for (char code = 'A'; code <= 'O' && story; ++code) {
    const std::string file = qm::MapFileName(code);
    if (!fs::exists(fs::path(dir) / file)) {
      fault(file, 0, "map " + std::string(1, code) + " is missing");
      continue;
    }
    ++maps;
    // Each map runs as its own operation, so a platform error ends that map only.
    const qm::RunResult r = qm::RunOperation(p, [&](qm::Program& program) {
      const qm::MapScreen map = qm::ReadMapFile(program, code, sprites);
      for (const qm::MapFault& f : qm::CheckSpots(map, *story, sprites))
        fault(file, f.line, f.what);
    });
    if (r.platformError) fault(file, 0, qm::Utf8FromCp437(r.detail));
  }
  return maps;
}

namespace {

int Spots(const Args& args) {
  if (args.size() != 1) throw std::invalid_argument("usage: spots DIR");
  int faults = 0;
  CheckMapSpots(args[0], [&](const std::string& file, long line, const std::string& what) {
    std::cout << args[0] << "/" << file << (line > 0 ? ":" + std::to_string(line) : "") << ": "
              << what << "\n";
    ++faults;
  });
  return faults ? 1 : 0;
}

const Register kSpots("spots", {"DIR  check the maps' spots of a DATA folder against its story "
                                "index and figures (exit 1 on any fault)",
                                Spots});

}  // namespace
}  // namespace qmtool
