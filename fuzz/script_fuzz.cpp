// The script files: a stored line decoded, and the English script file read and its first
// passages typed out in the script display, with and without sound.
#include "fuzz_support.h"
#include "viewers/script_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qm::fuzz::Bytes(data, size);
  qm::DecodeScriptLine(bytes);
  if (auto stored = qm::EncodeScriptLine(bytes)) qm::DecodeScriptLine(*stored);
  qm::fuzz::Put("DATA/KEL-TEX1.DAT", bytes);
  for (int n : {1, 2, 7}) {
    qm::fuzz::Run("key Enter\nkey Enter\nkey Enter\n", [n](qm::Program& p) {
      p.scriptDelay = n % 2;
      p.scriptPortraits = 1;
      qm::ShowScriptLine(p, n);
    });
  }
  qm::fuzz::Restore("DATA/KEL-TEX1.DAT");
  return 0;
}
