// The stand-in map module. One executable stands for every map: it is started under the names
// "MAP-A.PBC" to "MAP-O.PBC" and knows its map from the name it was started by.
#include <iostream>
#include <string>

#include "host_main.h"
#include "module/map_module.h"

int main(int argc, char** argv) {
  std::string name = argc > 0 ? argv[0] : "";
  name = name.substr(name.find_last_of('/') + 1);
  const char code = qm::MapCodeOfModule(name);
  if (code == 0) {
    std::cerr << name << ": a map module is started by one of the names MAP-A.PBC to MAP-O.PBC\n";
    return 2;
  }
  return qm::HostMain(
      argc, argv, name,
      [code](qm::Host& host, const qm::RunOptions& options) {
        return qm::RunMapModule(host, options, code);
      },
      qm::ModuleLanguage);
}
