// qmtool lines: compiles a data source of drawing-macro lines (UTF-8, '#' lines are notes) into
// a game data file (code page 437, CR LF).
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "command.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace qmtool {
namespace {

int Lines(const Args& args) {
  if (args.size() != 2) throw std::invalid_argument("usage: lines SOURCE.txt OUTPUT.DAT");
  std::ifstream in(args[0], std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + args[0]);
  std::ostringstream out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    std::string cp;
    if (!qm::TryCp437FromUtf8(line, cp))
      throw std::runtime_error(args[0] + ":" + std::to_string(number) +
                               ": text that code page 437 cannot hold");
    out << cp << "\r\n";
  }
  qm::WriteWholeFile(args[1], out.str());
  return 0;
}

const Register kLines("lines", {"SOURCE.txt OUTPUT.DAT  compile a picture source", Lines});

}  // namespace
}  // namespace qmtool
