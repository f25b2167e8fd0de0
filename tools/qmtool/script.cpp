// qmtool script: turns story text (UTF-8, one passage a line) into a script file (code page 437,
// each line scrambled, CR LF) and back. Either way every line must survive the round trip: text
// that code page 437 cannot hold, or that the scrambling would turn into a line end or an
// end-of-file mark or push past the byte range, is refused with the line's number.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "viewers/script_display.h"

namespace qmtool {
namespace {

constexpr char kEndOfFileMark = 26;

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines,
                const std::string& ending) {
  std::ostringstream out;
  for (const std::string& line : lines) out << line << ending;
  qm::WriteWholeFile(path, out.str());
}

std::runtime_error Refused(const std::string& path, std::size_t index, const std::string& why) {
  return std::runtime_error(path + ":" + std::to_string(index + 1) + ": " + why);
}

// The stored form of a plain line, or why it has none.
std::string Stored(const std::string& path, std::size_t index, const std::string& plain) {
  const std::optional<std::string> stored = qm::EncodeScriptLine(plain);
  if (!stored) {
    throw Refused(path, index,
                  "a character the scrambling would turn into a line end or push past 255");
  }
  if (stored->find_first_of(std::string{'\r', '\n', kEndOfFileMark}) != std::string::npos) {
    throw Refused(path, index,
                  "a character the scrambling would turn into a line end or an end-of-file mark");
  }
  return *stored;
}

int Encode(const std::string& in, const std::string& out) {
  std::vector<std::string> lines = ReadLines(in);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string plain;
    if (!qm::TryCp437FromUtf8(lines[i], plain)) {
      throw Refused(in, i, "text that code page 437 cannot hold");
    }
    lines[i] = Stored(in, i, plain);
  }
  WriteLines(out, lines, "\r\n");
  return 0;
}

int Decode(const std::string& in, const std::string& out) {
  std::vector<std::string> lines = ReadLines(in);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (char c : lines[i]) {
      if (static_cast<unsigned char>(c) < qm::kScriptOffset) {
        throw Refused(in, i, "a character the unscrambling would push below 0");
      }
    }
    const std::string plain = qm::DecodeScriptLine(lines[i]);
    if (Stored(in, i, plain) != lines[i])
      throw Refused(in, i, "a line that does not scramble back");
    const std::string utf8 = qm::Utf8FromCp437(plain);
    std::string back;
    if (!qm::TryCp437FromUtf8(utf8, back) || back != plain) {
      throw Refused(in, i, "text that code page 437 cannot hold as UTF-8 text");
    }
    lines[i] = utf8;
  }
  WriteLines(out, lines, "\n");
  return 0;
}

int Script(const Args& args) {
  if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2]);
  if (args.size() == 3 && args[0] == "decode") return Decode(args[1], args[2]);
  throw std::invalid_argument("usage: script encode|decode IN OUT");
}

const Register kScript("script", {"encode|decode IN OUT  scramble or unscramble a script", Script});

}  // namespace
}  // namespace qmtool
