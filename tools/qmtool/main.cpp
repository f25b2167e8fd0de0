// qmtool: the authoring tools of the game's data (run without arguments for the list).
#include <exception>
#include <iostream>

#include "command.h"
#include "platform/files.h"

namespace qmtool {
std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}
}  // namespace qmtool

int main(int argc, char** argv) {
  auto& commands = qmtool::Commands();
  if (argc < 2 || commands.find(argv[1]) == commands.end()) {
    std::cerr << "usage: qmtool COMMAND ...\n";
    for (const auto& [name, command] : commands)
      std::cerr << "  qmtool " << name << " " << command.usage << "\n";
    return 2;
  }
  try {
    return commands[argv[1]].run(qmtool::Args(argv + 2, argv + argc));
  } catch (const qm::OutputRefused& e) {  // a path that may not be written, as a bad argument
    std::cerr << "qmtool " << argv[1] << ": " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "qmtool " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
}
