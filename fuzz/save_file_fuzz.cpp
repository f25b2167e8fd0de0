// The save file: the start-up check and the slot summaries, then loading each of the five slots.
#include "fuzz_support.h"
#include "saves/load.h"
#include "saves/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::fuzz::Put(qm::kSaveFileName, qm::fuzz::Bytes(data, size));
  qm::fuzz::Run("", [](qm::Program& p) { qm::BuildSlotSummaries(p); });
  for (int slot = 1; slot <= qm::kSlotCount; ++slot) {
    qm::fuzz::Run("", [slot](qm::Program& p) {
      p.menuChoice = slot;
      qm::LoadSavedGame(p);
    });
  }
  return 0;
}
