// The tileset reader: the input as tileset A, shown by the tileset viewer, and each of its lines
// as a tile value.
#include "core/tileset_file.h"
#include "fuzz_support.h"
#include "viewers/tileset_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qm::fuzz::Bytes(data, size);
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    qm::ParseTileWord(bytes.substr(start, end - start));
    start = end + 1;
  }
  qm::fuzz::Put("DATA/A.TIL", bytes);
  qm::fuzz::Run("key Enter\nwait 1\nkey Enter\n", [](qm::Program& p) { qm::TilesetViewer(p); });
  qm::fuzz::Restore("DATA/A.TIL");
  return 0;
}
