// The game in a browser tab: the front end and the map module in one build, each run in turn on
// the web host as the other hands off to it, sharing the game folder in the browser's storage.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/hand_off_loop.h"
#include "module/map_module.h"
#include "platform/host/web_host.h"

namespace {

// In the browser the modules live in the page and their files only name them: there is no
// program format to check, and a hand-off runs the module next, in the same page.
class WebStarter final : public qm::ModuleStarter {
 public:
  explicit WebStarter(qm::WebHost& host) : host_(host) {}
  std::string whyNotStartable(const std::filesystem::path&) const override { return ""; }
  void ended(const qm::RunResult& result) override { host_.programEnded(qm::DescribeEnd(result)); }
  std::optional<std::string> start(const std::string& module, int&) override { return module; }

 private:
  qm::WebHost& host_;
};

}  // namespace

int main() {
  try {
    qm::WebHost host;
    qm::RunOptions options;
    if (const std::optional<std::string> text = qm::WebHost::PageSeed()) {
      options.seed = qm::ParseSeed(*text);
      if (!options.seed) {
        const std::string fault = qm::SeedFault("?seed=", *text);
        std::cerr << "quillmarch: " << fault << "\n";
        host.programEnded("failed " + fault);
        return 2;
      }
    }
    options.cheats = qm::WebHost::PageCheats();
    WebStarter starter(host);
    return qm::RunAndHandOff(host, options, qm::kFrontEndName, starter);
  } catch (const std::exception& e) {
    std::cerr << "quillmarch: " << e.what() << "\n";
    return 1;
  }
}
