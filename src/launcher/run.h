// Runs the whole front end on a host and says how it ended.
#pragma once

#include "core/run.h"

namespace qm {

// The whole program: start-up, slot summaries, title, menus, and one of its ends. Platform
// errors end in the error report. Every end unwinds to here.
RunResult RunProgram(Host& host, const RunOptions& options);

// The main line of the program (start-up to its end); never returns normally.
void ProgramMain(Program& p);

}  // namespace qm
