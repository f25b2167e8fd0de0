#include "menus/main_menu.h"

namespace qm {

int MainMenu(Program&, int) { return 6; }
void MenuMelodyStep(Program&) {}
void DrawSlotSummaries(Program&) {}

}  // namespace qm
