#include "launcher/hand_off.h"

namespace qm {

void HandOffToGame(Program& p) { ChainTo(p, "MAP-" + p.game.mapCode + p.moduleExtension); }
std::vector<std::string> HandOffLines(const Program&) { return {}; }

}  // namespace qm
