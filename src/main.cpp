// quillmarch: the front end of the game. The options change presentation only; the game itself
// reads no setting.
#include "host_main.h"
#include "launcher/run.h"

int main(int argc, char** argv) {
  return qm::HostMain(argc, argv, "quillmarch", qm::RunProgram);
}
