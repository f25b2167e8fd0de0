/*
 * Runs an operation on a Program and turns its outcome into a RunResult: a normal return gives a
 * default one, ProgramEnd and PlatformError are converted, and other exceptions pass through.
 */
#pragma once

#include "game/program.h"
#include "platform/cp437.h"

namespace qm {

RunResult ResultOfEnd(const ProgramEnd& end);
RunResult ReportPlatformError(Program& p, const PlatformError& error);

template <typename F>
RunResult RunOperationWith(Program& p, F&& operation) {
  try {
    operation(p);
    return RunResult{};
  } catch (const ProgramEnd& end) {
    return ResultOfEnd(end);
  } catch (const PlatformError& error) {
    return ReportPlatformError(p, error);
  }
}

}  // namespace qm
