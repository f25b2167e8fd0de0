/*
 * Decides whether a file can be started as a program, and replaces the running process with one.
 * WhyNotStartable goes from the file's type and permission to its first bytes, which lead either
 * to a script's interpreter or to the ELF checks that end in WhyNotWhole. An empty string means
 * that no objection was found; any other is the reason, worded for a message. ExecModule repeats
 * none of these checks, so a caller that wants a reason in words asks for it first.
 */
#include "app/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
  // O_NONBLOCK keeps the open from hanging should the path be a FIFO by now, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const UniqueFd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return {};
  const ssize_t got = ::read(fd.get(), head.data(), bytes);
  // A failed read gives the same empty string as an empty file, so callers judge by length alone.
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

// The bytes of a file from offset on (fewer when it is shorter), read without waiting.
std::string BytesAt(const char* path, std::uint64_t offset, std::size_t bytes) {
  std::string part(bytes, '\0');
  const UniqueFd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return {};
  const ssize_t got = ::pread(fd.get(), part.data(), bytes, static_cast<off_t>(offset));
  part.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return part;
}

// An unsigned number of `size` bytes at `at` in the ELF file's byte order (1 little, 2 big).
std::uint64_t ElfNumber(const std::string& bytes, std::size_t at, std::size_t size, char order) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Takes the most significant byte first in either order: for the little-endian bytes 34 12, i
    // = 0 picks 12 and i = 1 picks 34, which gives 0x1234.
    const std::size_t byte = order == 2 ? at + i : at + size - 1 - i;
    value = (value << 8) | static_cast<unsigned char>(bytes[byte]);
  }
  return value;
}

// Why an ELF program for this machine is not whole, or "": the file must hold its program
// headers and every segment they load (a program cut short by a copy ends in execv otherwise).
std::string WhyNotWhole(const fs::path& path, const std::string& head) {
  std::error_code ec;
  const std::uint64_t size = fs::file_size(path, ec);
  if (ec) return std::strerror(ec.value());
  // Bytes 4 and 5 are read ahead of the length test below, so head must hold at least six bytes;
  // WhyNotStartable passes on none shorter than 20.
  const bool wide = head[4] == 2;
  const char order = head[5];
  const std::size_t headerBytes = wide ? 64 : 52;
  if (head.size() < headerBytes) return "a program cut short";
  const std::uint64_t tableAt = ElfNumber(head, wide ? 32 : 28, wide ? 8 : 4, order);
  const std::uint64_t entryBytes = ElfNumber(head, wide ? 54 : 42, 2, order);
  const std::uint64_t entries = ElfNumber(head, wide ? 56 : 44, 2, order);
  // Both factors are 16-bit fields, so the product cannot overflow.
  const std::uint64_t tableBytes = entryBytes * entries;
  auto cutShort = [&](std::uint64_t needed) {
    return "a program cut short (" + std::to_string(size) + " bytes of at least " +
           std::to_string(needed) + ")";
  };
  if (entries == 0 || entryBytes < (wide ? 56u : 32u)) return "a program with no segments";
  // Caps at 1 MiB the table that BytesAt is asked to allocate and read.
  if (tableBytes > (1u << 20)) return "not a program this system can start";
  // Subtracting keeps this test from wrapping on a huge offset. With size 1000, tableAt 900 and
  // tableBytes 112, 112 exceeds the 100 bytes left, and the message asks for at least 1012.
  if (tableAt > size || tableBytes > size - tableAt) return cutShort(tableAt + tableBytes);
  const std::string table = BytesAt(path.c_str(), tableAt, static_cast<std::size_t>(tableBytes));
  // The size was taken earlier, so a file that shrank since, or a failed read, shows up here; the
  // loop below relies on a complete table.
  if (table.size() != tableBytes) return cutShort(tableAt + tableBytes);
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::size_t at = static_cast<std::size_t>(i * entryBytes);
    if (ElfNumber(table, at, 4, order) != 1) continue;  // only the loaded segments
    const std::uint64_t offset = ElfNumber(table, at + (wide ? 8 : 4), wide ? 8 : 4, order);
    // This is the segment's size in the file, not in memory, so zero-filled data that takes no
    // room in the file is not counted as missing.
    const std::uint64_t bytes = ElfNumber(table, at + (wide ? 32 : 16), wide ? 8 : 4, order);
    if (offset > size || bytes > size - offset) return cutShort(offset + bytes);
  }
  return "";
}

}  // namespace

std::string WhyNotStartable(const fs::path& path) {
  std::error_code ec;
  // Symbolic links are followed, so a link is judged by what it points to.
  const fs::file_status status = fs::status(path, ec);
  if (ec) return std::strerror(ec.value());
  if (status.type() == fs::file_type::directory) return "a folder, not a program";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  if (::access(path.c_str(), X_OK) != 0)
    return std::string("not executable (") + std::strerror(errno) + ")";
  const std::string head = Head(path.c_str(), 128);
  if (head.rfind("#!", 0) == 0) {
    // For "#! /bin/sh -e" the newline is at 13, so line becomes " /bin/sh -e", start is 1 and the
    // interpreter is "/bin/sh". With no newline in the bytes read, the count is huge and substr
    // takes all the rest.
    std::string line = head.substr(2, head.find('\n') - 2);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "a script that names no interpreter";
    const std::string interpreter = line.substr(start, line.find_first_of(" \t\r", start) - start);
    struct stat st {};
    if (::stat(interpreter.c_str(), &st) != 0)
      return "its interpreter " + interpreter + (errno == ENOENT ? " is missing" : " cannot run");
    if (S_ISDIR(st.st_mode)) return "its interpreter " + interpreter + " is a folder";
    if (!S_ISREG(st.st_mode) || ::access(interpreter.c_str(), X_OK) != 0)
      return "its interpreter " + interpreter + " cannot run";
    return "";
  }
  if (head.rfind("\x7f"
                 "ELF",
                 0) != 0)
    return "not a program this system can start";
  // This program's own header is the measure of what the machine runs. If it cannot be read, the
  // comparison is skipped and only the length of the other head counts.
  const std::string self = Head("/proc/self/exe", 20);
  // Class (32 or 64 bits) and byte order at 4 and 5, the machine at 18 and 19.
  if (head.size() < 20 || (self.size() == 20 && (head.substr(4, 2) != self.substr(4, 2) ||
                                                 head.substr(18, 2) != self.substr(18, 2))))
    return "a program for another kind of machine";
  return WhyNotWhole(path, head);
}

void ExecModule(const std::string& name, const std::vector<std::string>& arguments) {
  // The slash makes execv take the path as it stands, while argv[0] stays the bare name, from
  // which a map module learns its map.
  const std::string file = "./" + name;
  std::vector<std::string> words = {name};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers are taken only once words is complete, because growing the vector could move the
  // strings and leave them dangling.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(file.c_str(), argv.data());
}

}  // namespace qm
