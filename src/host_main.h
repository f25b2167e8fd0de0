// The command line that the front end and the map modules share: the presentation options
// (--fullscreen, --mute, --scale, --help, --headless --keys FILE [--shots DIR] [--wav FILE]
// [--seed N]), the host they choose, one run of the program on it, and the module it hands off
// to.
#pragma once

#include <functional>
#include <string>

#include "game/run.h"

namespace qm {

// Runs `run` on the host the options ask for and returns the process's exit status. `name` is
// the program's name in messages and the usage. The program holds the game folder's lock while
// it runs; `language` says, where the program knows it before it starts, the player's language
// (1 English, 2 Spanish, 0 not known) for the message when another program holds the lock.
using ProgramRun = std::function<RunResult(Host& host, const RunOptions& options)>;
int HostMain(int argc, char** argv, const std::string& name, const ProgramRun& run,
             const std::function<int()>& language = {});

}  // namespace qm
