/*
 * Starts ProgramMain through RunProgramOn and passes its result back to the caller.
 */
#include "launcher/run.h"

namespace qm {

RunResult RunProgram(Host& host, const RunOptions& options) {
  return RunProgramOn(host, options, ProgramMain);
}

}  // namespace qm
