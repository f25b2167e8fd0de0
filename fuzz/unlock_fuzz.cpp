// The unlock scan: the unlock file read at start-up (after the language is chosen).
#include "fuzz_support.h"
#include "launcher/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::fuzz::Put("DATA/EXTRAS.DAT", qm::fuzz::Bytes(data, size));
  qm::fuzz::Run("key 1\n", [](qm::Program& p) { qm::StartUp(p); });
  return 0;
}
