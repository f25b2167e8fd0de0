// The drawing-macro interpreter: the first byte chooses the screen (low or high resolution), the
// rest is one macro string, drawn twice so that the pen and the scale carry over.
#include "fuzz_support.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qm::HeadlessHost host({"", {}, {}});
  qm::Machine m(host, ".", 1u);
  if (data[0] & 1)
    qm::SetHiResMode(m);
  else
    qm::SetGraphicsMode(m);
  const std::string_view macro = qm::fuzz::Bytes(data + 1, size - 1);
  for (int pass = 0; pass < 2; ++pass) {
    try {
      qm::DrawMacro(m, macro);
    } catch (const qm::PlatformError&) {
    }
  }
  return 0;
}
