// Placeholder: qmtool script encode|decode is being written.
#include <filesystem>
#include <stdexcept>

#include "command.h"

namespace qmtool {
namespace {

int Script(const Args& args) {
  if (args.size() != 3) throw std::invalid_argument("usage: script encode|decode IN OUT");
  std::filesystem::copy_file(args[1], args[2], std::filesystem::copy_options::overwrite_existing);
  return 0;
}

const Register kScript("script", {"encode|decode IN OUT  scramble or unscramble a script", Script});

}  // namespace
}  // namespace qmtool
