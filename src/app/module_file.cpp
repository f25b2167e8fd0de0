#include "app/module_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

// The first bytes of a file (fewer when it is shorter), read without waiting.
std::string Head(const char* path, std::size_t bytes) {
  std::string head(bytes, '\0');
  const UniqueFd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return {};
  const ssize_t got = ::read(fd.get(), head.data(), bytes);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

}  // namespace

std::string WhyNotStartable(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return std::strerror(ec.value());
  if (status.type() == fs::file_type::directory) return "a folder, not a program";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  if (::access(path.c_str(), X_OK) != 0)
    return std::string("not executable (") + std::strerror(errno) + ")";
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
}

void ExecModule(const std::string& name) {
  const std::string file = "./" + name;
  std::vector<char> argv0(name.begin(), name.end());
  argv0.push_back('\0');
  char* argv[] = {argv0.data(), nullptr};
  ::execv(file.c_str(), argv);
}

}  // namespace qm
