// The map module. One executable stands for every map: it is started under the names
// "MAP-A.PBC" to "MAP-O.PBC" and knows the map it begins on from the name it was started by.
// --cheats (its own option, before the shared ones) opens the travel and extras keys.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "module/map_module.h"

int main(int argc, char** argv) {
  std::string name = argc > 0 ? argv[0] : "";
  name = name.substr(name.find_last_of('/') + 1);
  if (qm::MapCodeOfModule(name) == 0) {
    std::cerr << name << ": a map module is started by one of the names MAP-A.PBC to MAP-O.PBC\n";
    return 2;
  }
  bool cheats = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--cheats") == 0)
      cheats = true;
    else
      args.push_back(argv[i]);
  }
  args.push_back(nullptr);
  return qm::CommandLineMain(static_cast<int>(args.size()) - 1, args.data(), name, cheats);
}
