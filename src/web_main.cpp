// The game in a browser tab: the front end and the map module in one build, each run in turn on
// the web host as the other hands off to it, sharing the game folder in the browser's storage.
#include <iostream>
#include <optional>
#include <string>

#include "game/run.h"
#include "launcher/run.h"
#include "module/map_module.h"
#include "platform/host/web_host.h"

int main() {
  try {
    qm::WebHost host;
    qm::RunOptions options;
    const long long seed = qm::WebHost::PageSeed();
    if (seed >= 0) options.seed = static_cast<std::uint32_t>(seed);
    std::string program = qm::kFrontEndName;
    for (;;) {
      const char code = qm::MapCodeOfModule(program);
      if (program != qm::kFrontEndName && code == 0) {
        host.programEnded("failed no such module: " + program);
        return 1;
      }
      const qm::RunResult result =
          code == 0 ? qm::RunProgram(host, options) : qm::RunMapModule(host, options, code);
      host.programEnded(qm::DescribeEnd(result));
      if (result.kind != qm::ProgramEnd::Kind::HandOff || result.platformError)
        return result.status;
      host.startModule(result.detail);
      program = host.nextModule();
    }
  } catch (const std::exception& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  }
}
