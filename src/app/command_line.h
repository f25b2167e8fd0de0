// The command line that the front end and the map modules share: the presentation options
// (--fullscreen, --mute, --scale, --help, --headless --keys FILE [--shots DIR] [--wav FILE]
// [--seed N]), the host they choose, and the program run on it until it hands off.
#pragma once

#include <string>

namespace qm {

// Runs the program `name` (kFrontEndName or a map module's file name, also the name in messages
// and the usage) on the host the options ask for; returns the process's exit status. With the
// SDL host, a hand-off executes the module in place of this process.
int CommandLineMain(int argc, char** argv, const std::string& name);

}  // namespace qm
