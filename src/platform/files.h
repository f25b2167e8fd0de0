// Numbered text files, deleting files, random numbers and starting another module.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct Machine;
struct OpenFile;  // defined in files.cpp

class Files {
 public:
  explicit Files(std::filesystem::path gameDir);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The folder the system's names are relative to (the current folder of the game).
  const std::filesystem::path& gameDir() const { return gameDir_; }
  // The host path of a system name such as ".\DATA\BMP-LIB4.DAT": relative to the game folder,
  // "\" read as "/", and where the exact name is missing a name differing only in case.
  std::filesystem::path resolve(std::string_view dosName) const;
  // Abandons every file open for output (its temporary file is removed, the old file stays).
  void abandonAll();

  // Test hook: a write that would take the bytes written through this object past the limit
  // fails as a full disk would.
  std::optional<std::size_t> writeLimitBytes;

  std::array<std::unique_ptr<OpenFile>, 4> slots;  // numbers 1-3 in use
  std::size_t bytesWritten = 0;

 private:
  std::filesystem::path gameDir_;
};

// Files by number (1 or 2 in the game). Files opened for output are written to a temporary file
// in the same folder and renamed over the old one on Close, so a failure leaves the old file.
void OpenForInput(Machine& m, std::string_view name, int n);   // the file must exist
void OpenForOutput(Machine& m, std::string_view name, int n);  // created, or replaced on Close
void OpenOrCreate(Machine& m, std::string_view name, int n);   // created empty when missing
std::string ReadLine(Machine& m, int n);  // the next line without its end (CR LF, LF or CR)
bool AtEnd(Machine& m, int n);
long FileLength(Machine& m, int n);
void WriteLine(Machine& m, int n, std::string_view line);
void Close(Machine& m, int n);
void DeleteFile(Machine& m, std::string_view name);
// Whether a file of that name exists (without creating it) and its size in bytes.
std::optional<std::uintmax_t> FileSize(Machine& m, std::string_view name);

// Random numbers, uniform in [0, 1), from a seeded generator.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed) {}
  void seed(std::uint32_t s) { state_ = s; }
  double next();

 private:
  std::uint64_t state_;
};
double Random(Machine& m);
std::uint32_t SeedFromTimeOfDay();

// Ends the program and starts the module stored in the named file of the game folder. The name
// may not hold a path separator; the file must exist. Never returns (throws ProgramEnd).
[[noreturn]] void ChainTo(Machine& m, std::string_view name);

}  // namespace qm
