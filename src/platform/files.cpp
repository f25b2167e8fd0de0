// Numbered text files. Names are the system's short names (".\DATA\BMP-LIB4.DAT", "KELD-SAV.DAT"),
// taken relative to the game folder. A file read is loaded whole when it is opened (the system's
// files are small); a file written goes to a temporary file beside it, which Close renames over
// the old one, so a failure part-way never leaves a half-written file in its place.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
  int fd = -1;
  std::size_t written = 0;
};

// What the file operations reach inside Files.
struct FileSlots {
  static std::array<std::unique_ptr<OpenFile>, 4>& Of(Machine& m) { return m.files.slots_; }
  static std::size_t& BytesWritten(Machine& m) { return m.files.bytesWritten_; }
  static const std::optional<std::size_t>& WriteLimit(Machine& m) {
    return m.files.writeLimitBytes_;
  }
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
  if (n < 1 || n >= static_cast<int>(FileSlots::Of(m).size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  if (!FileSlots::Of(m)[static_cast<std::size_t>(n)]) {
    throw PlatformError("File number " + std::to_string(n) + " is not open");
  }
  return *FileSlots::Of(m)[static_cast<std::size_t>(n)];
}

// Checks that number n is free and that the file is not open for output under another number
// (nor open at all when it is to be written, as its temporary file would be shared), and returns
// the resolved path.
fs::path ClaimSlot(Machine& m, std::string_view dosName, int n, bool forOutput) {
  std::string name = ShownName(dosName);
  if (n < 1 || n >= static_cast<int>(FileSlots::Of(m).size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  if (FileSlots::Of(m)[static_cast<std::size_t>(n)])
    throw PlatformError("File already open: " + name);
  fs::path path = m.files.resolve(dosName);
  for (const auto& open : FileSlots::Of(m)) {
    if (open && open->path == path && (forOutput || open->mode == OpenFile::Mode::Output)) {
      throw PlatformError("File already open: " + name);
    }
  }
  return path;
}

// Reads the whole file; a missing file is "File not found".
std::string LoadWhole(const fs::path& path, const std::string& name) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw PlatformError("File not found: " + name);
    FailOpen(name, errno);
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      Fail("Cannot read", name, error);
    }
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return data;
}

// Gives up an output file: closes and removes its temporary file; the old file stays. Never
// throws.
void Abandon(OpenFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  if (!f.tempPath.empty()) {
    std::error_code ec;
    fs::remove(f.tempPath, ec);
  }
}

// Abandons the output file under number n, frees the number and throws the message.
[[noreturn]] void FailWrite(Machine& m, int n, const std::string& message) {
  auto& slot = FileSlots::Of(m)[static_cast<std::size_t>(n)];
  Abandon(*slot);
  slot.reset();
  throw PlatformError(message);
}

std::string WriteFailure(const std::string& name, int error) {
  if (error == ENOSPC || error == EDQUOT) return "Disk full while writing " + name;
  return "Cannot write " + name + ": " + std::strerror(error);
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
  FileSlots::Of(m)[static_cast<std::size_t>(n)] = std::move(f);
}

void OpenForOutput(Machine& m, std::string_view name, int n) {
  auto f = std::make_unique<OpenFile>();
  f->path = ClaimSlot(m, name, n, true);
  f->name = ShownName(name);
  f->mode = OpenFile::Mode::Output;
  std::error_code ec;
  if (fs::is_directory(f->path, ec)) Fail("Cannot open", f->name, EISDIR);
  f->tempPath = f->path.parent_path() /
                ("." + f->path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  f->fd = ::open(f->tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f->fd < 0) {
    f->tempPath.clear();
    FailOpen(f->name, errno);
  }
  // The new file keeps the old one's permissions.
  struct stat old {};
  if (::stat(f->path.c_str(), &old) == 0) ::fchmod(f->fd, old.st_mode & 07777);
  FileSlots::Of(m)[static_cast<std::size_t>(n)] = std::move(f);
}

void OpenOrCreate(Machine& m, std::string_view name, int n) {
  auto f = std::make_unique<OpenFile>();
  f->path = ClaimSlot(m, name, n, false);
  f->name = ShownName(name);
  f->mode = OpenFile::Mode::Measure;
  int fd = ::open(f->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) FailOpen(f->name, errno);
  ::close(fd);
  f->data = LoadWhole(f->path, f->name);
  FileSlots::Of(m)[static_cast<std::size_t>(n)] = std::move(f);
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
  // Under the test limit, the part that fits is written and the rest fails as on a full disk.
  std::size_t allowed = bytes.size();
  if (FileSlots::WriteLimit(m)) {
    std::size_t room = *FileSlots::WriteLimit(m) > FileSlots::BytesWritten(m)
                           ? *FileSlots::WriteLimit(m) - FileSlots::BytesWritten(m)
                           : 0;
    allowed = std::min(allowed, room);
  }
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t put = ::write(f.fd, bytes.data() + done, allowed - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) FailWrite(m, n, WriteFailure(f.name, errno));
    done += static_cast<std::size_t>(put);
    f.written += static_cast<std::size_t>(put);
    FileSlots::BytesWritten(m) += static_cast<std::size_t>(put);
  }
  if (done < bytes.size()) FailWrite(m, n, WriteFailure(f.name, ENOSPC));
}

void Close(Machine& m, int n) {
  if (n < 1 || n >= static_cast<int>(FileSlots::Of(m).size())) {
    throw PlatformError("Bad file number: " + std::to_string(n));
  }
  auto& slot = FileSlots::Of(m)[static_cast<std::size_t>(n)];
  if (!slot) return;  // closing a number that is not open does nothing
  if (slot->mode != OpenFile::Mode::Output) {
    slot.reset();
    return;
  }
  OpenFile& f = *slot;
  if (::fsync(f.fd) != 0) FailWrite(m, n, WriteFailure(f.name, errno));
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) FailWrite(m, n, WriteFailure(f.name, errno));
  if (::rename(f.tempPath.c_str(), f.path.c_str()) != 0) {
    FailWrite(m, n, WriteFailure(f.name, errno));
  }
  f.tempPath.clear();
  // The rename itself is made durable by syncing the folder; a failure here loses nothing.
  fs::path folder = f.path.parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  slot.reset();
}

void DeleteFile(Machine& m, std::string_view dosName) {
  std::string name = ShownName(dosName);
  fs::path path = m.files.resolve(dosName);
  for (const auto& open : FileSlots::Of(m)) {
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

}  // namespace qm
