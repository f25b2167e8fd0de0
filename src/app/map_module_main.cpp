// The stand-in map module. One executable stands for every map: it is started under the names
// "MAP-A.PBC" to "MAP-O.PBC" and knows its map from the name it was started by.
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "module/map_module.h"

int main(int argc, char** argv) {
  std::string name = argc > 0 ? argv[0] : "";
  name = name.substr(name.find_last_of('/') + 1);
  if (qm::MapCodeOfModule(name) == 0) {
    std::cerr << name << ": a map module is started by one of the names MAP-A.PBC to MAP-O.PBC\n";
    return 2;
  }
  return qm::CommandLineMain(argc, argv, name);
}
