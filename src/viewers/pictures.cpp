#include "viewers/pictures.h"

#include <string>

#include "platform/display.h"
#include "platform/files.h"

namespace qm {
namespace {

constexpr const char* kPictureLibrary = ".\\DATA\\BMP-LIB3.DAT";
constexpr const char* kPortraitLibrary = ".\\DATA\\KELD-RET.DAT";
constexpr int kPictureFile = 2;
constexpr int kLinesPerPicture = 6;

// Where line n of a library stands, for messages: "DATA\BMP-LIB3.DAT, line 7".
std::string LinePlace(const char* library, int n) {
  return std::string(library + 2) + ", line " + std::to_string(n);
}

}  // namespace

// The six lines of a picture are one drawing: each is drawn as soon as it is read, with the pen
// where the line before it left it.
void DrawPicture(Program& p, int n) {
  OpenForInput(p, kPictureLibrary, kPictureFile);
  const int first = kLinesPerPicture * n - kLinesPerPicture + 1;
  for (int line = 1; line < first; ++line) ReadLine(p, kPictureFile);
  for (int line = first; line < first + kLinesPerPicture; ++line)
    DrawMacro(p, ReadLine(p, kPictureFile), LinePlace(kPictureLibrary, line));
  Close(p, kPictureFile);
}

void DrawPortrait(Program& p, int n) {
  OpenForInput(p, kPortraitLibrary, kPictureFile);
  std::string entry;
  for (int line = 1; line <= n; ++line) entry = ReadLine(p, kPictureFile);
  Close(p, kPictureFile);
  DrawMacro(p, entry, LinePlace(kPortraitLibrary, n));
}

}  // namespace qm
