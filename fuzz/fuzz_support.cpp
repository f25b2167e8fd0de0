/*
 * Gives a fuzz process its own copy of the built DATA folder and runs program operations on it.
 * Put and Restore change files there, while Run builds a new headless host and program for each
 * call. The folder outlives a run, so what one leaves there the next can read.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "core/run.h"
#include "platform/host/headless_host.h"

namespace qm::fuzz {
namespace fs = std::filesystem;

namespace {

struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    path = fs::temp_directory_path() / ("quillmarch-fuzz-" + std::to_string(::getpid()));
    // Process ids are reused: files left under this name by an earlier process would make the copy
    // below fail.
    fs::remove_all(path);
    fs::create_directories(path);
    fs::copy(fs::path(QM_GAME_DIR) / "DATA", path / "DATA", fs::copy_options::recursive);
  }
  ~TemporaryFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

const fs::path& Folder() {
  static TemporaryFolder folder;
  return folder.path;
}

void Put(const std::string& name, std::string_view bytes) {
  std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Restore(const std::string& name) {
  std::error_code ec;
  const fs::path built = fs::path(QM_GAME_DIR) / name;
  if (fs::exists(built, ec)) {
    fs::copy_file(built, Folder() / name, fs::copy_options::overwrite_existing, ec);
  } else {
    fs::remove(Folder() / name, ec);
  }
}

void Run(const std::string& keyScript, const std::function<void(Program&)>& operation,
         int language) {
  HeadlessHost host({keyScript, {}, {}});
  Program p(host, Folder(), 1);
  p.language = language;
  p.moduleExtension = ".PBC";
  RunOperation(p, operation);
}

}  // namespace qm::fuzz
