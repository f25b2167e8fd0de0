#include "platform/game_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace qm {
namespace {

// The descriptor the environment names when it is the lock file at path, else -1.
int HandedOn(const std::filesystem::path& path) {
  const char* named = std::getenv(kLockFdVariable);
  if (!named) return -1;
  const std::string_view text(named);
  int fd = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (error != std::errc{} || end != text.data() + text.size() || fd < 0) return -1;
  struct stat open {
  }, there{};
  if (::fstat(fd, &open) != 0 || ::lstat(path.c_str(), &there) != 0) return -1;
  if (!S_ISREG(there.st_mode) || open.st_dev != there.st_dev || open.st_ino != there.st_ino)
    return -1;
  return fd;
}

}  // namespace

std::optional<GameLock> GameLock::Take(const std::filesystem::path& gameDir) {
  const std::filesystem::path path = gameDir / kLockFileName;
  int fd = HandedOn(path);
  if (fd < 0) {
    // Never through a link, never blocking on what is not a file; inherited by exec.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
      fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      if (errno == EROFS || errno == EACCES || errno == EPERM || errno == ENOENT)
        return GameLock(-1);  // a folder nothing can be written to: nothing to keep apart
      if (errno == ELOOP)
        throw PlatformError(std::string("Cannot lock ") + kLockFileName +
                            ": a link is there, not a file");
      throw PlatformError(std::string("Cannot lock ") + kLockFileName + ": " +
                          std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      throw PlatformError(std::string("Cannot lock ") + kLockFileName + ": not a regular file");
    }
  }
  // Locking the open file the lock was handed on in succeeds again; another's fails at once.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return std::nullopt;
  }
  ::setenv(kLockFdVariable, std::to_string(fd).c_str(), 1);
  return GameLock(fd);
}

GameLock& GameLock::operator=(GameLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

GameLock::~GameLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qm
