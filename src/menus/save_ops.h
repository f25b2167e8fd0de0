// The copy and delete dialogues of the main menu, and the rewrite of the save file.
#pragma once

#include "core/program.h"

namespace qm {

void CopySaveFile(Program& p, int row);
void DeleteSaveFile(Program& p, int row);
void RewriteSaveFile(Program& p);

}  // namespace qm
