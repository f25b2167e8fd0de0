/*
 * Runs the front end or a map module by name and follows hand-offs between them. The starter hears
 * how each run ended and, after a hand-off, either names the next program for this process or ends
 * the loop. Seeds given as text are also parsed here.
 */
#include "app/hand_off_loop.h"

#include <charconv>
#include <utility>

#include "launcher/run.h"
#include "module/map_module.h"

namespace qm {

RunResult RunNamedProgram(Host& host, const RunOptions& options, const std::string& name) {
  if (name == kFrontEndName) return RunProgram(host, options);
  if (const char code = MapCodeOfModule(name); code != 0) return RunMapModule(host, options, code);
  RunResult r;
  r.status = 1;
  r.kind = ProgramEnd::Kind::HostFailed;
  r.detail = "no such module: " + name;
  return r;
}

int RunAndHandOff(Host& host, RunOptions options, std::string program, ModuleStarter& starter) {
  options.moduleCheck = [&starter](const std::filesystem::path& file) {
    return starter.whyNotStartable(file);
  };
  for (;;) {
    const RunResult result = RunNamedProgram(host, options, program);
    starter.ended(result);
    // A hand-off that also carries a platform error stops here, without starting the module.
    if (result.kind != ProgramEnd::Kind::HandOff || result.platformError) return result.status;
    int status = result.status;
    std::optional<std::string> next = starter.start(result.detail, status);
    if (!next) return status;
    program = std::move(*next);
  }
}

std::optional<std::uint32_t> ParseSeed(std::string_view text) {
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  // Unsigned from_chars takes no sign or leading space and reports overflow, so 4294967296 is
  // refused; 12x stops at the x, short of the end.
  auto [stop, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return seed;
}

std::string SeedFault(std::string_view where, std::string_view text) {
  return std::string(where) + " is a whole number from 0 to 4294967295, not " + std::string(text);
}

}  // namespace qm
