// Starting another module. ChainTo only checks the module and unwinds; the host starts it once
// the program has ended (every file closed). What the host gets is the module's file name as
// found in the game folder, relative to that folder ("MAP-M.PBC"): the program runs with the game
// folder as its current folder, so the SDL host executes that name directly (no shell, no search
// of PATH, the current folder unchanged), and the headless host prints it ("chain MAP-M.PBC").
#include <unistd.h>

#include <system_error>

#include "platform/chain.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace qm {
namespace fs = std::filesystem;

void ChainTo(Machine& m, std::string_view name) {
  std::string shown(name);
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    throw PlatformError("Bad file name: " + shown);
  }
  fs::path path = m.files.resolve(name);
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw PlatformError("File not found: " + shown);
  if (ec || status.type() != fs::file_type::regular || ::access(path.c_str(), X_OK) != 0) {
    throw PlatformError("Cannot start module: " + shown);
  }
  throw ProgramEnd{ProgramEnd::Kind::HandOff, path.filename().string()};
}

}  // namespace qm
