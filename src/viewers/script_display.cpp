#include "viewers/script_display.h"

namespace qm {

std::string DecodeScriptLine(std::string_view stored) { return std::string(stored); }
std::optional<std::string> EncodeScriptLine(std::string_view plain) { return std::string(plain); }
std::string ReadScriptPassage(Program&, int) { return ""; }
void ShowScriptLine(Program&, int) {}

}  // namespace qm
