// The map module's reading of the hand-off file, and the state it reads written back.
#include "fuzz_support.h"
#include "saves/hand_off_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::fuzz::Put(qm::kHandOffFileName, qm::fuzz::Bytes(data, size));
  qm::fuzz::Run("", [](qm::Program& p) {
    qm::ReadHandOffFile(p);
    qm::HandOffLines(p);
  });
  return 0;
}
