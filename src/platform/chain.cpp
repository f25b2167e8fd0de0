// Starting another module. ChainTo only checks the module and unwinds; the programs' mains start
// it once the program has ended (every file closed). What they get is the module's file name as
// found in the game folder, relative to that folder ("MAP-M.PBC").
#include "platform/chain.h"

#include <string>
#include <system_error>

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
  // Checked now, while the program can still say so, rather than after the window has closed.
  if (m.moduleCheck) {
    if (const std::string why = m.moduleCheck(path); !why.empty())
      throw PlatformError("Cannot start module " + shown + ": " + why);
  }
  throw ProgramEnd{ProgramEnd::Kind::HandOff, path.filename().string()};
}

}  // namespace qm
