#include "saves/hand_off.h"

#include "core/helpers.h"
#include "platform/chain.h"
#include "platform/files.h"
#include "platform/music.h"
#include "saves/hand_off_file.h"

namespace qm {
namespace {

// The module's name comes from a save record. A map code that would make it reach outside the
// current folder (a separator of either kind: a backslash is one on the game's home system), a
// dot, or a control character is refused before anything is written; the message shows a
// control character as "?".
std::string ModuleName(const Program& p) {
  bool refused = false;
  std::string shown;
  for (char c : p.game.mapCode) {
    const auto code = static_cast<unsigned char>(c);
    const bool control = code < 32 || code == 127;
    refused = refused || control || c == '/' || c == '\\' || c == '.';
    shown += control ? '?' : c;
  }
  if (refused) throw PlatformError("Bad file name: MAP-" + shown + p.moduleExtension);
  return "MAP-" + p.game.mapCode + p.moduleExtension;
}

}  // namespace

void HandOffToGame(Program& p) {
  PlayMacro(p, "mft120mn");
  const std::string module = ModuleName(p);
  WriteHandOffFile(p);
  ChainTo(p, module);
}

}  // namespace qm
