#include "viewers/pictures.h"

namespace qm {

void DrawPicture(Program&, int) {}
void DrawPortrait(Program&, int) {}

}  // namespace qm
