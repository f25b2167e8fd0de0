/*
 * Runs a program's main line and turns each way it can end into a RunResult. Ends arrive as
 * exceptions: ProgramEnd is translated directly, while a platform error or exhausted memory is
 * first shown to the player. DescribeEnd then words the result as one line.
 */
#include "core/run.h"

#include <new>

#include "core/program.h"
#include "platform/cp437.h"

namespace qm {

namespace {

RunResult ResultOfEnd(const ProgramEnd& end) {
  RunResult r;
  r.kind = end.kind;
  r.detail = end.detail;
  // Only a failed host gives a non-zero status here: 2 when output was refused, otherwise 1.
  r.status = end.kind != ProgramEnd::Kind::HostFailed ? 0 : end.outputRefused ? 2 : 1;
  return r;
}

RunResult ReportPlatformError(Program& p, const PlatformError& error) {
  // Comes before the report, which may wait for a key for as long as the player likes.
  p.files.abandonAll();
  RunResult r;
  r.status = 1;
  r.platformError = true;
  r.detail = error.what();
  // The report waits for a key; a run whose host stops meanwhile still ends with this error.
  try {
    ShowErrorReport(p, error.what());
  } catch (const ProgramEnd&) {
  } catch (const PlatformError&) {
  }
  // The kind stays Finished even if the host stopped during the report; platformError is what
  // marks this end.
  r.kind = ProgramEnd::Kind::Finished;
  return r;
}

}  // namespace

RunResult RunOperation(Program& p, const std::function<void(Program&)>& operation) {
  try {
    operation(p);
    return RunResult{};
  } catch (const ProgramEnd& end) {
    return ResultOfEnd(end);
  } catch (const PlatformError& error) {
    // Passing the error on to the report here keeps it from leaving RunOperation as an exception.
    return ReportPlatformError(p, error);
  } catch (const std::bad_alloc&) {
    return ReportPlatformError(p, PlatformError("Out of memory"));
  }
}

RunResult RunProgramOn(Host& host, const RunOptions& options,
                       const std::function<void(Program&)>& mainLine) {
  Program p(host, options.gameDir, options.seed);
  p.moduleCheck = options.moduleCheck;
  return RunOperation(p, mainLine);
}

std::string DescribeEnd(const RunResult& r) {
  // Tested before the kind, which is Finished after a platform error and would read as "end".
  if (r.platformError) return "error " + Utf8FromCp437(r.detail);
  switch (r.kind) {
    case ProgramEnd::Kind::Finished:
      return "end";
    case ProgramEnd::Kind::HandOff:
      return "chain " + r.detail;
    case ProgramEnd::Kind::HostStopped:
      return "stopped " + r.detail;
    case ProgramEnd::Kind::HostFailed:
      return "failed " + r.detail;
  }
  return "end";
}

}  // namespace qm
