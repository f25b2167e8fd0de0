// The music-macro language: the notes a string queues and its length, from the start state and
// from the state the string leaves.
#include "fuzz_support.h"
#include "platform/error.h"
#include "platform/music.h"
#include "platform/music_macro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view macro = qm::fuzz::Bytes(data, size);
  qm::MusicState state;
  for (int pass = 0; pass < 2; ++pass) {
    try {
      qm::ParseMusicMacro(state, macro);
    } catch (const qm::PlatformError&) {
    }
  }
  try {
    qm::MusicState fresh;
    qm::MacroLengthSamples(fresh, macro);
  } catch (const qm::PlatformError&) {
  }
  return 0;
}
