// Numbered text files. Names are the system's short names (".\DATA\BMP-LIB4.DAT", "KELD-SAV.DAT"),
// taken relative to the game folder. A file read is loaded whole when it is opened (the system's
// files are small); a file written goes to a temporary file beside it, which Close renames over
// the old one, so a failure part-way never leaves a half-written file in its place.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/machine.h"

namespace qm {
namespace fs = std::filesystem;

struct OpenFile {
  enum class Mode { Input, Output, Measure };
  Mode mode = Mode::Input;
  std::string name;  // as the system wrote it, without a leading ".\"
  fs::path path;     // the file itself
  // Input and Measure: the whole file, and how far it has been read.
  std::string data;
  std::size_t pos = 0;
  // Output: the temporary file being written, and how much has gone into it.
  fs::path tempPath;
  UniqueFd fd;
  std::size_t written = 0;
};

namespace {

// The name as the system wrote it, for messages: without the leading ".\".
std::string ShownName(std::string_view dosName) {
  if (dosName.size() >= 2 && dosName[0] == '.' && (dosName[1] == '\\' || dosName[1] == '/')) {
    dosName.remove_prefix(2);
  }
  return std::string(dosName);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of the folder whose name differs from component only in letter case; the first in
// name order when there are several, so the choice does not depend on the folder's order.
std::optional<std::string> CaseMatch(const fs::path& folder, const std::string& component) {
  std::error_code ec;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, component)) matches.push_back(entry);
  }
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

[[noreturn]] void Fail(const std::string& what, const std::string& name, int error) {
  throw PlatformError(what + " " + name + ": " + std::strerror(error));
}

// The message of a failed open, in the words of the era where there are such words.
[[noreturn]] void FailOpen(const std::string& name, int error) {
  if (error == ENOENT) throw PlatformError("Path not found: " + name);
  if (error == EACCES || error == EPERM || error == EROFS) {
    throw PlatformError("Permission denied: " + name);
  }
  if (error == ENOSPC || error == EDQUOT) throw PlatformError("Disk full while writing " + name);
  Fail("Cannot open", name, error);
}

OpenFile& Slot(Machine& m, int n) {
  if (n < 1 || n >= static_cast<int>(m.files.slots().size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  if (!m.files.slots()[static_cast<std::size_t>(n)]) {
    throw PlatformError("File number " + std::to_string(n) + " is not open");
  }
  return *m.files.slots()[static_cast<std::size_t>(n)];
}

// Checks that number n is free and that the file is not open for output under another number
// (nor open at all when it is to be written, as its temporary file would be shared), and returns
// the resolved path.
fs::path ClaimSlot(Machine& m, std::string_view dosName, int n, bool forOutput) {
  std::string name = ShownName(dosName);
  if (n < 1 || n >= static_cast<int>(m.files.slots().size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  if (m.files.slots()[static_cast<std::size_t>(n)])
    throw PlatformError("File already open: " + name);
  fs::path path = m.files.resolve(dosName);
  for (const auto& open : m.files.slots()) {
    if (open && open->path == path && (forOutput || open->mode == OpenFile::Mode::Output)) {
      throw PlatformError("File already open: " + name);
    }
  }
  return path;
}

// Reads the whole file; a missing file is "File not found". The file is opened without waiting
// (a FIFO or a device in its place would otherwise block), and only a regular file of at most
// kMaxFileBytes is read: anything else is refused before a byte of it is taken into memory.
std::string LoadWhole(const fs::path& path, const std::string& name) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) throw PlatformError("File not found: " + name);
    FailOpen(name, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("Cannot read", name, errno);
  if (S_ISDIR(st.st_mode)) Fail("Cannot read", name, EISDIR);
  if (!S_ISREG(st.st_mode)) throw PlatformError("Cannot read " + name + ": not a regular file");
  auto tooLarge = [&name]() {
    return PlatformError("Cannot read " + name + ": larger than the " +
                         std::to_string(kMaxFileBytes >> 20) + " MB a file of the game may have");
  };
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) throw tooLarge();
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("Cannot read", name, errno);
    if (got == 0) break;
    if (data.size() + static_cast<std::size_t>(got) > kMaxFileBytes) throw tooLarge();  // it grew
    data.append(buffer, static_cast<std::size_t>(got));
  }
  return data;
}

}  // namespace

std::string ReadWholeFile(const fs::path& path) {
  return LoadWhole(path, path.string());
}

namespace {

// Sixteen hex digits from the system's random source (std::random_device draws on the
// kernel's, also where getrandom is missing, as in a browser), for the names of temporary files.
std::string RandomSuffix() {
  std::random_device device;
  std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix(16, '0');
  for (char& c : suffix) {
    c = kHex[bits & 15];
    bits >>= 4;
  }
  return suffix;
}

constexpr std::string_view kTempMark = ".tmp-";

// What stands at a path that is not a regular file, for messages.
const char* WhatIsThere(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Refuses what stands at the path unless it is a regular file or nothing; returns 0 when a file
// is there, else the error of looking (ENOENT: nothing is there).
int RefuseAllButAFile(const fs::path& path, const std::string& name) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) return 0;
  if (S_ISDIR(st.st_mode))
    throw OutputRefused("Cannot open " + name + ": " + std::strerror(EISDIR));
  throw OutputRefused("Cannot write " + name + ": " + WhatIsThere(st.st_mode) +
                      " is there, and only a regular file is replaced");
}

}  // namespace

void CheckOutputPath(const fs::path& path, const std::string& name) {
  const int error = RefuseAllButAFile(path, name);
  if (error == 0) return;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  struct stat dir {};
  if (error == ENOENT || error == ENOTDIR) {
    if (::stat(folder.c_str(), &dir) != 0)
      throw OutputRefused("Cannot write " + name + ": the folder " + folder.string() +
                          " does not exist");
    if (!S_ISDIR(dir.st_mode))
      throw OutputRefused("Cannot write " + name + ": " + folder.string() + " is not a folder");
    if (error == ENOENT) return;
  }
  throw OutputRefused("Cannot write " + name + ": " + std::strerror(error));
}

namespace {

// Creates the temporary file that will replace path: a new file of an unpredictable name in the
// same folder, made exclusively and never through a link, with the mode of the file it
// replaces (or the usual mode for a new file). Returns its descriptor (none on a failure, errno
// saying why) and sets tempPath.
UniqueFd CreateTemporary(const fs::path& path, fs::path& tempPath) {
  struct stat old {};
  const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
  for (int attempt = 0;; ++attempt) {
    tempPath = path.parent_path() / ("." + path.filename().string() + std::string(kTempMark) +
                                     std::to_string(::getpid()) + "-" + RandomSuffix());
    UniqueFd fd(
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd) {
      // The file is our own new one, so its mode can be set exactly (the umask narrowed it).
      if (replacing) ::fchmod(fd.get(), mode);
      return fd;
    }
    if (errno != EEXIST || attempt >= 8) {
      tempPath.clear();
      return fd;
    }
  }
}

// The process number in a temporary file's name ".<name>.tmp-<pid>-<16 hex digits>" (or the
// older ".<name>.tmp-<pid>"), or 0 when the name is not one of them.
pid_t TemporaryOwner(std::string_view entry) {
  if (entry.size() < 2 || entry[0] != '.') return 0;
  const std::size_t mark = entry.rfind(kTempMark);
  if (mark == std::string_view::npos || mark < 2) return 0;
  std::string_view rest = entry.substr(mark + kTempMark.size());
  const std::size_t dash = rest.find('-');
  std::string_view digits = rest.substr(0, dash);
  if (dash != std::string_view::npos) {
    std::string_view suffix = rest.substr(dash + 1);
    if (suffix.size() != 16 ||
        suffix.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
      return 0;
    }
  }
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

// Gives up an output file: closes and removes its temporary file; the old file stays. Never
// throws.
void Abandon(OpenFile& f) {
  f.fd.reset();
  if (!f.tempPath.empty()) {
    std::error_code ec;
    fs::remove(f.tempPath, ec);
  }
}

// Abandons the output file under number n, frees the number and throws the message.
[[noreturn]] void FailWrite(Machine& m, int n, const std::string& message) {
  auto& slot = m.files.slots()[static_cast<std::size_t>(n)];
  Abandon(*slot);
  slot.reset();
  throw PlatformError(message);
}

std::string WriteFailure(const std::string& name, int error) {
  if (error == ENOSPC || error == EDQUOT) return "Disk full while writing " + name;
  return "Cannot write " + name + ": " + std::strerror(error);
}

// Puts a written temporary file in place of the file it replaces: made durable, closed, renamed
// over the old file, and the rename made durable by syncing the folder (a failure of that last
// step loses nothing). Returns 0, or the error of the step that failed, when the temporary file
// is still there for the caller to remove.
int PutInPlace(UniqueFd& fd, const fs::path& tempPath, const fs::path& path) {
  if (::fsync(fd.get()) != 0) return errno;
  if (!fd.close()) return errno;
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return errno;
  const fs::path folder = path.parent_path();
  const UniqueFd dir(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
  return 0;
}

}  // namespace

Files::Files(fs::path gameDir) : gameDir_(std::move(gameDir)) {}

Files::~Files() {
  abandonAll();
}

fs::path Files::resolve(std::string_view dosName) const {
  std::string name(dosName);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.rfind("./", 0) == 0) name.erase(0, 2);
  fs::path path = gameDir_;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string component = name.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component != ".." && !Exists(path / component)) {
      if (auto match = CaseMatch(path, component)) component = *match;
    }
    path /= component;
  }
  return path;
}

std::size_t Files::writeAllowance(std::size_t bytes) const {
  if (!writeLimitBytes_) return bytes;
  return std::min(bytes, *writeLimitBytes_ > bytesWritten_ ? *writeLimitBytes_ - bytesWritten_ : 0);
}

bool Files::isOpen(int n) const {
  return n >= 1 && n < static_cast<int>(slots_.size()) && slots_[static_cast<std::size_t>(n)];
}

void Files::abandonAll() {
  for (auto& slot : slots_) {
    if (slot) Abandon(*slot);
    slot.reset();
  }
}

void OpenForInput(Machine& m, std::string_view name, int n) {
  auto f = std::make_unique<OpenFile>();
  f->path = ClaimSlot(m, name, n, false);
  f->name = ShownName(name);
  f->mode = OpenFile::Mode::Input;
  f->data = LoadWhole(f->path, f->name);
  m.files.slots()[static_cast<std::size_t>(n)] = std::move(f);
}

void OpenForOutput(Machine& m, std::string_view name, int n) {
  auto f = std::make_unique<OpenFile>();
  f->path = ClaimSlot(m, name, n, true);
  f->name = ShownName(name);
  f->mode = OpenFile::Mode::Output;
  RefuseAllButAFile(f->path, f->name);  // a missing folder is the era's "Path not found" below
  if (m.files.openError() != 0) FailOpen(f->name, m.files.openError());
  f->fd = CreateTemporary(f->path, f->tempPath);
  if (!f->fd) FailOpen(f->name, errno);
  m.files.slots()[static_cast<std::size_t>(n)] = std::move(f);
}

void OpenOrCreate(Machine& m, std::string_view name, int n) {
  auto f = std::make_unique<OpenFile>();
  f->path = ClaimSlot(m, name, n, false);
  f->name = ShownName(name);
  f->mode = OpenFile::Mode::Measure;
  if (!UniqueFd(
          ::open(f->path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666)))
    FailOpen(f->name, errno);
  f->data = LoadWhole(f->path, f->name);
  m.files.slots()[static_cast<std::size_t>(n)] = std::move(f);
}

std::string ReadLine(Machine& m, int n) {
  OpenFile& f = Slot(m, n);
  if (f.mode == OpenFile::Mode::Output) throw PlatformError("Bad file mode: " + f.name);
  if (f.pos >= f.data.size()) throw PlatformError("Input past end of file: " + f.name);
  // A line ends at CR LF, at a lone LF or at a lone CR, also at the very end of the file; the
  // end of the file ends the last line.
  std::size_t end = f.data.find_first_of("\r\n", f.pos);
  std::size_t next = f.data.size();
  if (end == std::string::npos) {
    end = f.data.size();
  } else {
    next = end + 1;
    if (f.data[end] == '\r' && next < f.data.size() && f.data[next] == '\n') ++next;
  }
  std::string line = f.data.substr(f.pos, end - f.pos);
  f.pos = next;
  return line;
}

bool AtEnd(Machine& m, int n) {
  OpenFile& f = Slot(m, n);
  if (f.mode == OpenFile::Mode::Output) return true;
  return f.pos >= f.data.size();
}

long FileLength(Machine& m, int n) {
  OpenFile& f = Slot(m, n);
  if (f.mode == OpenFile::Mode::Output) return static_cast<long>(f.written);
  return static_cast<long>(f.data.size());
}

void WriteLine(Machine& m, int n, std::string_view line) {
  OpenFile& f = Slot(m, n);
  if (f.mode != OpenFile::Mode::Output) throw PlatformError("Bad file mode: " + f.name);
  std::string bytes(line);
  bytes += "\r\n";
  // A file the game could not read again is never made: the old one stays.
  if (f.written + bytes.size() > kMaxFileBytes)
    FailWrite(m, n,
              "Cannot write " + f.name + ": it would pass the " +
                  std::to_string(kMaxFileBytes >> 20) + " MB limit of a game file");
  // Under the test limit, the part that fits is written and the rest fails as on a full disk.
  const std::size_t allowed = m.files.writeAllowance(bytes.size());
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t put = ::write(f.fd.get(), bytes.data() + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) FailWrite(m, n, WriteFailure(f.name, errno));
    done += static_cast<std::size_t>(put);
    f.written += static_cast<std::size_t>(put);
    m.files.countWritten(static_cast<std::size_t>(put));
  }
  if (done < bytes.size()) FailWrite(m, n, WriteFailure(f.name, m.files.writeLimitError()));
}

void Close(Machine& m, int n) {
  if (n < 1 || n >= static_cast<int>(m.files.slots().size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  auto& slot = m.files.slots()[static_cast<std::size_t>(n)];
  if (!slot) return;  // closing a number that is not open does nothing
  if (slot->mode != OpenFile::Mode::Output) {
    slot.reset();
    return;
  }
  OpenFile& f = *slot;
  if (m.files.syncError() != 0) FailWrite(m, n, WriteFailure(f.name, m.files.syncError()));
  try {
    RefuseAllButAFile(f.path, f.name);  // what was put there since the open is not replaced
  } catch (const OutputRefused& e) {
    FailWrite(m, n, e.what());
  }
  if (const int error = PutInPlace(f.fd, f.tempPath, f.path); error != 0)
    FailWrite(m, n, WriteFailure(f.name, error));
  f.tempPath.clear();
  slot.reset();
}

void DeleteFile(Machine& m, std::string_view dosName) {
  std::string name = ShownName(dosName);
  fs::path path = m.files.resolve(dosName);
  for (const auto& open : m.files.slots()) {
    if (open && open->path == path) throw PlatformError("File already open: " + name);
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw PlatformError("File not found: " + name);
    Fail("Cannot delete", name, errno);
  }
  if (S_ISDIR(st.st_mode)) throw PlatformError("File not found: " + name);
  if (::unlink(path.c_str()) != 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      throw PlatformError("Permission denied: " + name);
    }
    Fail("Cannot delete", name, errno);
  }
}

std::optional<std::uintmax_t> FileSize(Machine& m, std::string_view dosName) {
  std::string name = ShownName(dosName);
  fs::path path = m.files.resolve(dosName);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("Cannot open", name, errno);
  }
  if (S_ISDIR(st.st_mode)) Fail("Cannot open", name, EISDIR);
  return static_cast<std::uintmax_t>(st.st_size);
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
  ReplacingFile file(path);
  file.write(bytes);
  file.commit();
}

ReplacingFile::ReplacingFile(const fs::path& path) : path_(path) {
  CheckOutputPath(path, path.string());
  fd_ = CreateTemporary(path, tempPath_);
  if (!fd_) FailOpen(path.string(), errno);
}

ReplacingFile::~ReplacingFile() {
  if (!fd_) return;
  fd_.reset();
  std::error_code ec;
  fs::remove(tempPath_, ec);
}

void ReplacingFile::fail(int error) {
  fd_.reset();
  std::error_code ec;
  fs::remove(tempPath_, ec);
  throw PlatformError(WriteFailure(path_.string(), error));
}

void ReplacingFile::write(std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(errno);
    done += static_cast<std::size_t>(put);
  }
}

void ReplacingFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::pwrite(fd_.get(), bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail(errno);
    done += static_cast<std::size_t>(put);
  }
}

void ReplacingFile::commit() {
  try {
    CheckOutputPath(path_, path_.string());  // what was put there since the open is not replaced
  } catch (const OutputRefused&) {
    fd_.reset();
    std::error_code ec;
    fs::remove(tempPath_, ec);
    throw;
  }
  if (const int error = PutInPlace(fd_, tempPath_, path_); error != 0) fail(error);
  tempPath_.clear();
}

void RemoveStaleTemporariesIn(const fs::path& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(e->d_name);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // its process may still write it
    stale.emplace_back(e->d_name);
  }
  ::closedir(dir);
  for (const std::string& entry : stale) {
    struct stat st {};
    const fs::path path = folder / entry;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

void RemoveStaleTemporaries(Machine& m) {
  RemoveStaleTemporariesIn(m.files.gameDir());
  const fs::path data = m.files.resolve(".\\DATA");
  if (data != m.files.gameDir()) RemoveStaleTemporariesIn(data);
}

}  // namespace qm
