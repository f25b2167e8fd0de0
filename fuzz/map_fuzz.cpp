// The map module's map reader: the first byte chooses whether the rest is the map file of map M
// or the story index, and the map is read with the other file as built.
#include "fuzz_support.h"
#include "module/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string file = data[0] & 1 ? "DATA/STORY.IDX" : "DATA/M.MAP";
  qm::fuzz::Put(file, qm::fuzz::Bytes(data + 1, size - 1));
  qm::fuzz::Run("", [](qm::Program& p) {
    const qm::Story story = qm::Story::Read(p);
    qm::ReadMap(p, 'M', story, qm::ReadSprites(p));
  });
  qm::fuzz::Restore(file);
  return 0;
}
