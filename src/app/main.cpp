// quillmarch: the front end of the game. The options change presentation only; the game itself
// reads no setting.
#include "app/command_line.h"
#include "module/map_module.h"

int main(int argc, char** argv) {
  return qm::CommandLineMain(argc, argv, qm::kFrontEndName);
}
