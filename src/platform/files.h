// Numbered text files and deleting files.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/unique_fd.h"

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

  // Whether file number n is open.
  bool isOpen(int n) const;

  // For the file operations below (files.cpp, whose own OpenFile is): the files by number, the
  // bytes a write of `bytes` may put down under the test limit, and the faults in force.
  std::array<std::unique_ptr<OpenFile>, 4>& slots() { return slots_; }
  std::size_t writeAllowance(std::size_t bytes) const;
  void countWritten(std::size_t bytes) { bytesWritten_ += bytes; }
  int writeLimitError() const { return writeLimitError_; }
  int openError() const { return openError_; }
  int syncError() const { return syncError_; }

  // Test hooks, the faults of a disk. From now on, a write that would take more than moreBytes
  // bytes through this object fails with the error (ENOSPC, a full disk, by default; EIO, a
  // write that fails part-way) after writing what fits.
  void limitFurtherWrites(std::size_t moreBytes, int error = ENOSPC) {
    writeLimitBytes_ = bytesWritten_ + moreBytes;
    writeLimitError_ = error;
  }
  // Opening a file for writing fails with the error (EROFS: a read-only game folder).
  void failOpensForWriting(int error) { openError_ = error; }
  // Making a written file durable fails with the error (EIO, ENOSPC as a disk reports late).
  void failSyncs(int error) { syncError_ = error; }

 private:
  std::filesystem::path gameDir_;
  std::array<std::unique_ptr<OpenFile>, 4> slots_;  // numbers 1-3 in use
  std::size_t bytesWritten_ = 0;
  std::optional<std::size_t> writeLimitBytes_;
  int writeLimitError_ = 0;
  int openError_ = 0;
  int syncError_ = 0;
};

// The largest file the program reads: every data file of the game is far smaller, so anything
// larger is refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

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
// A path the program may not write: something other than a regular file is there (a link, a
// FIFO, a device, a folder), or its folder is missing. The message names the path and what is
// there. It is a platform error, so inside the game it is the error report; the command line and
// the tools end with status 2 on it, as on any bad argument.
struct OutputRefused : PlatformError {
  using PlatformError::PlatformError;
};

// Throws OutputRefused unless a file may be put at the path: nothing is there, or a regular
// file, in a folder that exists.
void CheckOutputPath(const std::filesystem::path& path, const std::string& name);

// Reads a whole host file (a key script) as the game's data files are read: a regular file of
// at most kMaxFileBytes, opened without waiting; anything else is a PlatformError naming it.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes a whole file at a host path (a screenshot, a sound) as every file is written: into a
// new temporary file beside it, made durable and renamed over the old one. A failure throws
// PlatformError naming the file as given ("Disk full while writing shots/menu.png") and leaves
// the old file whole and no temporary file.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The same written piece by piece (a sound that streams to its file as it is made): the bytes
// go to the new temporary file as they come, a few may be written again in place (a header
// completed at the end), and commit() puts the file in place of the old one. A writer dropped
// without commit() removes its temporary file. Failures throw PlatformError as above.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::filesystem::path& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void write(std::string_view bytes);
  void writeAt(std::uint64_t offset, std::string_view bytes);
  void commit();

 private:
  [[noreturn]] void fail(int error);
  std::filesystem::path path_;
  std::filesystem::path tempPath_;
  UniqueFd fd_;
};

// Removes the temporary files that runs killed while writing left in the game folder and its DATA
// folder: the regular files named as this program names its temporaries whose process is gone.
void RemoveStaleTemporaries(Machine& m);
// The same in one folder (the folders a run writes its sounds and screenshots to).
void RemoveStaleTemporariesIn(const std::filesystem::path& folder);

}  // namespace qm
