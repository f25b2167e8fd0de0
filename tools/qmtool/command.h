// qmtool's subcommands register themselves here, one source file each.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qmtool {

using Args = std::vector<std::string>;
struct Command {
  std::string usage;  // one line: arguments and what it does
  int (*run)(const Args& args);
};

std::map<std::string, Command>& Commands();

struct Register {
  Register(const std::string& name, Command command) { Commands()[name] = command; }
};

}  // namespace qmtool
