#include "menus/save_ops.h"

namespace qm {

void CopySaveFile(Program&, int) {}
void DeleteSaveFile(Program&, int) {}
void RewriteSaveFile(Program&) {}

}  // namespace qm
