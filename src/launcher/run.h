// Runs the whole program on a host and says how it ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/host.h"

namespace qm {

struct Program;

struct RunOptions {
  std::filesystem::path gameDir = ".";
  std::optional<std::uint32_t> seed;  // fixed seed (headless); otherwise the time of day
};

struct RunResult {
  int status = 0;  // 0 for the program's own ends and the hand-off, 1 after a platform error
  ProgramEnd::Kind kind = ProgramEnd::Kind::Finished;
  bool platformError = false;
  std::string detail;  // the module's file name, the error message, or why the host stopped
};

// The whole program: start-up, slot summaries, title, menus, and one of its ends. Platform
// errors end in the error report. Every end unwinds to here.
RunResult RunProgram(Host& host, const RunOptions& options);

// Runs one operation of a program the same way (ends caught, errors reported), for tests and
// tools that drive a part of the game directly.
RunResult RunOperation(Program& p, const std::function<void(Program&)>& operation);

// The line the headless host prints for an end: "end", "error <message>", "chain <module>",
// "stopped <why>", "failed <why>".
std::string DescribeEnd(const RunResult& result);

// The main line of the program (start-up to its end); never returns normally.
void ProgramMain(Program& p);

}  // namespace qm
