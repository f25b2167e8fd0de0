#include "launcher/run.h"

#include "game/program.h"

namespace qm {

RunResult RunProgram(Host& host, const RunOptions& options) {
  Program p(host, options.gameDir, options.seed);
  return RunOperation(p, ProgramMain);
}

}  // namespace qm
