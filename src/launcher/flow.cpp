#include "launcher/flow.h"

namespace qm {

void TopLevelFlow(Program& p) { ExitScreen(p); }
void SaveSlotPath(Program& p) { ExitScreen(p); }
void ExitScreen(Program&) { throw ProgramEnd{ProgramEnd::Kind::Finished, "exit"}; }

}  // namespace qm
