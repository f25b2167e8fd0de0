// The hand-off, the front end's and a map module's alike: the jingle, the whole game state
// written to "KELD.SWP", then the module of the state's map code ("MAP-" + mapCode +
// moduleExtension) started.
#pragma once

#include "core/program.h"

namespace qm {

[[noreturn]] void HandOffToGame(Program& p);

}  // namespace qm
