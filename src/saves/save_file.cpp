#include "saves/save_file.h"

namespace qm {

void BuildSlotSummaries(Program& p) {
  for (int s = 1; s <= kSlotCount; ++s) {
    p.slotSummary[0][s] = "E";
    p.slotSummary[1][s] = Say(p, "Empty.", "Vacío.");
    p.slotSummary[2][s] = "8";
    p.slotSummary[3][s] = "";
  }
}
std::string HexDigitToBits(std::string_view) { return "1111"; }
std::string DecodeFlagBits(std::string_view) { return std::string(322, '0'); }
std::string IntToStr(long n) { return std::to_string(n); }
void SaveCorruptFatal(Program&) { throw ProgramEnd{ProgramEnd::Kind::Finished, "corrupt"}; }
void WriteEmptySaveFile(Program&) {}

}  // namespace qm
