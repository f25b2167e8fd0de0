// One game per game folder: a program holds the folder's lock for as long as it runs, and the
// lock goes on with it through the hand-off to the next program.
#pragma once

#include <filesystem>
#include <optional>

namespace qm {

// The lock file in the game folder. It is locked with flock and never written.
inline constexpr const char* kLockFileName = "KELD.LCK";
// The environment variable that tells the next program which of its open files is the lock it
// was handed.
inline constexpr const char* kLockFdVariable = "QUILLMARCH_LOCK_FD";

class GameLock {
 public:
  // Takes the game folder's lock: the one the program before this one handed on (the open file
  // the environment names, when it is that folder's lock file), or else a new one. Nothing when
  // another program holds it. A folder where the lock file cannot be made (a read-only game
  // folder, where nothing can be written either) is played without it. The lock stays open
  // across exec, so the program the hand-off starts holds it without a moment's gap. Something
  // other than a regular file in the lock file's place is a PlatformError naming it.
  static std::optional<GameLock> Take(const std::filesystem::path& gameDir);

  GameLock(GameLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  GameLock& operator=(GameLock&& other) noexcept;
  GameLock(const GameLock&) = delete;
  ~GameLock();  // gives the lock up

  bool held() const { return fd_ >= 0; }

 private:
  explicit GameLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace qm
