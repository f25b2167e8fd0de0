/*
 * Runs the stages in order; TopLevelFlow comes last because it never returns, and its menu draws
 * the slot summaries.
 */
#include "launcher/flow.h"
#include "launcher/run.h"
#include "launcher/startup.h"
#include "platform/files.h"
#include "saves/save_file.h"

namespace qm {

void ProgramMain(Program& p) {
  RemoveStaleTemporaries(p);
  StartUp(p);
  BuildSlotSummaries(p);
  TopLevelFlow(p);
}

}  // namespace qm
