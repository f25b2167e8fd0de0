/*
 * Picks the text for the program's language and converts it for display.
 */
#include "core/program.h"

#include "platform/cp437.h"

namespace qm {

std::string Say(const Program& p, std::string_view english, std::string_view spanish) {
  return Cp437(p.language == 1 ? english : spanish);
}

}  // namespace qm
