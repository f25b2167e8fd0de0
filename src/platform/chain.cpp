// Starting another module. ChainTo only checks the module and unwinds; the host starts it once
// the program has ended (every file closed). What the host gets is the module's file name as
// found in the game folder, relative to that folder ("MAP-M.PBC"): the program runs with the game
// folder as its current folder, so the SDL host executes that name directly (no shell, no search
// of PATH, the current folder unchanged), and the headless host prints it ("chain MAP-M.PBC").
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/chain.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

// The first bytes of a file (fewer when it is shorter), read without waiting.
[[maybe_unused]] std::string Head(const char* path, std::size_t bytes) {
  std::string head(bytes, '\0');
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  ssize_t got = ::read(fd, head.data(), bytes);
  ::close(fd);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

// Why the host could not start the file as a program, or "" when it could: it must be an
// executable regular file, and either a program for this machine (the ELF class, byte order
// and machine of this program) or a script whose interpreter can be started.
std::string WhyNotStartable(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return std::strerror(ec.value());
  if (status.type() == fs::file_type::directory) return "a folder, not a program";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  if (::access(path.c_str(), X_OK) != 0)
    return std::string("not executable (") + std::strerror(errno) + ")";
#ifdef __EMSCRIPTEN__
  // In the browser the modules live in the page and their files only name them: there is no
  // program format to check.
  return "";
#else
  const std::string head = Head(path.c_str(), 128);
  if (head.rfind("#!", 0) == 0) {
    std::string line = head.substr(2, head.find('\n') - 2);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "a script that names no interpreter";
    const std::string interpreter = line.substr(start, line.find_first_of(" \t\r", start) - start);
    if (::access(interpreter.c_str(), X_OK) != 0)
      return "its interpreter " + interpreter + (errno == ENOENT ? " is missing" : " cannot run");
    return "";
  }
  if (head.rfind("\x7f"
                 "ELF",
                 0) != 0)
    return "not a program this system can start";
  const std::string self = Head("/proc/self/exe", 20);
  // Class (32 or 64 bits) and byte order at 4 and 5, the machine at 18 and 19.
  if (head.size() < 20 || (self.size() == 20 && (head.substr(4, 2) != self.substr(4, 2) ||
                                                 head.substr(18, 2) != self.substr(18, 2))))
    return "a program for another kind of machine";
  return "";
#endif
}

}  // namespace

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
  if (const std::string why = WhyNotStartable(path); !why.empty())
    throw PlatformError("Cannot start module " + shown + ": " + why);
  throw ProgramEnd{ProgramEnd::Kind::HandOff, path.filename().string()};
}

}  // namespace qm
