#include "launcher/new_game.h"

namespace qm {

void NewGameInit(Program&) {}
std::string ShuffledDigits(Program&, int kind) { return kind == 1 ? "1234" : "12345678"; }

}  // namespace qm
