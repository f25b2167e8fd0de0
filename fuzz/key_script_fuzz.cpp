// The key-script parser of the headless host.
#include <stdexcept>

#include "fuzz_support.h"
#include "platform/host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    qm::ParseKeyScript(qm::fuzz::Bytes(data, size));
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
