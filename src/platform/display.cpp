// Placeholder: the display services are being written.
#include "platform/display.h"

#include "platform/machine.h"

namespace qm {

void SetTextMode(Machine&) {}
void SetGraphicsMode(Machine&) {}
void SetHiResMode(Machine&) {}
void ClearScreen(Machine&) {}
void SetColor(Machine&, int) {}
void SetColor(Machine&, int, int) {}
void Locate(Machine&, int, int) {}
void PrintText(Machine&, std::string_view) {}
void PrintLine(Machine&, std::string_view) {}
void PrintNumber(Machine&, double) {}
std::string NumberText(double) {
  return "";
}
void PutPixel(Machine&, int, int, int) {}
void DrawLine(Machine&, int, int, int, int, int) {}
void DrawBox(Machine&, int, int, int, int, int) {}
void FillBox(Machine&, int, int, int, int, int) {}
void FloodFill(Machine&, int, int, int, int) {}
void DrawMacro(Machine&, std::string_view) {}
void PutBlock(Machine&, int, int, const std::vector<std::int16_t>&) {}

}  // namespace qm
