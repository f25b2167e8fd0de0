// The lines of a file written with CR LF line ends, as the hand-off tests read KELD.SWP.
#pragma once

#include <string>
#include <vector>

namespace qm::test {

// The lines without their CR LF. A last line that lacks its line end comes back with
// "<no line end>" after it, so that a comparison shows the fault.
inline std::vector<std::string> FileLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(file.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace qm::test
