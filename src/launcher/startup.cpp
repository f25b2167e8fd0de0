#include "launcher/startup.h"

namespace qm {

void StartUp(Program& p) {
  p.moduleExtension = ".PBC";
  p.language = 1;
}

bool FileExists(Program& p, std::string_view name) {
  auto size = FileSize(p, name);
  return size && *size > 0;
}

}  // namespace qm
