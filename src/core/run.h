// Running a program on a host: its options, how it ended, and the one place where every end of
// it is caught (the front end and the map modules alike).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/chain.h"
#include "platform/error.h"
#include "platform/host.h"

namespace qm {

struct Program;

struct RunOptions {
  std::filesystem::path gameDir = ".";
  std::optional<std::uint32_t> seed;  // fixed seed (headless); otherwise the time of day
  ModuleCheck moduleCheck;            // what the host asks of a module before a hand-off
  bool cheats = false;                // --cheats: the map module's travel and extras keys
};

struct RunResult {
  int status = 0;  // 0 for the program's own ends and the hand-off, 1 after a platform error
  ProgramEnd::Kind kind = ProgramEnd::Kind::Finished;
  bool platformError = false;
  std::string detail;  // the module's file name, the error message, or why the host stopped
};

// Runs an operation of a program with its ends caught: a platform error ends in the error report
// (status 1), every other end is described. A program's main line runs through here, and so do
// tests and tools that drive a part of the game directly.
RunResult RunOperation(Program& p, const std::function<void(Program&)>& operation);

// Runs a program's main line on a host with the options: a fresh Program, then RunOperation.
RunResult RunProgramOn(Host& host, const RunOptions& options,
                       const std::function<void(Program&)>& mainLine);

// The line the headless host prints for an end: "end", "error <message>", "chain <module>",
// "stopped <why>", "failed <why>".
std::string DescribeEnd(const RunResult& result);

}  // namespace qm
