// The programs of the game and the one loop that runs them on a host: a program runs, ends, and
// when it handed off, the host's way of starting a module takes over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/run.h"

namespace qm {

// What a host does with the module a program hands off to: the seam each host's main fills.
class ModuleStarter {
 public:
  // Why the module's file cannot be started, or "": ChainTo asks before the program ends, while
  // it can still say so.
  virtual std::string whyNotStartable(const std::filesystem::path& file) const = 0;
  // A program has ended (its machine is gone); `result` says how.
  virtual void ended(const RunResult& result) = 0;
  // Starts `module` after the program that handed off to it has ended. Returns the module to run
  // next in this process, or nullopt when this process is done with it; `status` is then the
  // process's exit status. The host may be gone once it returns nullopt.
  virtual std::optional<std::string> start(const std::string& module, int& status) = 0;

 protected:
  ~ModuleStarter() = default;
};

// One run of the program of that name: the front end (kFrontEndName) or a map module
// ("MAP-M.PBC"). Another name ends at once: "failed no such module: NAME", status 1.
RunResult RunNamedProgram(Host& host, const RunOptions& options, const std::string& name);

// Runs `program` on the host, and every module it hands off to that the starter runs here in
// turn. Returns the exit status.
int RunAndHandOff(Host& host, RunOptions options, std::string program, ModuleStarter& starter);

// A fixed seed as the command line (--seed N) and the page's address (?seed=N) give it: a whole
// number from 0 to 4294967295, nothing else.
std::optional<std::uint32_t> ParseSeed(std::string_view text);
// What is said of a seed that is not one, for the option or parameter `where`.
std::string SeedFault(std::string_view where, std::string_view text);

}  // namespace qm
