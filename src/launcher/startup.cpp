// Start-up: the random generator seeded, the banner and the language prompt on the text screen as
// the program finds it, and the unlock file read for the extras it opens.
#include "launcher/startup.h"

#include <string>

#include "core/helpers.h"
#include "core/unlock_codes.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace qm {
namespace {

// The line without the blanks (the space character only) at either end.
std::string TrimBlanks(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

void PrintBanner(Program& p) {
  SetColor(p, 15);
  PrintLine(p, "QUILLMARCH.");
  PrintLine(p, "QUILLMARCH.");
  PrintLine(p, "v1.2");
  SetColor(p, 7);
  PrintLine(p, "By Ruperto Kelvane for TAVO soft / Kelvane Entertainment");
  PrintLine(p);
  SetColor(p, 9);
  PrintLine(p, "Please select language.");
  PrintLine(p, "Por favor, seleccione idioma.");
  PrintLine(p);
  SetColor(p, 14);
  PrintLine(p, "1 = English");
  PrintLine(p, Cp437("2 = Español"));
}

void ChooseLanguage(Program& p) {
  p.language = 0;
  while (p.language == 0) {
    const std::string key = PollKey(p);
    if (key == "1") p.language = 1;
    if (key == "2") p.language = 2;
  }
}

void ScanUnlockFile(Program& p) {
  p.extrasAvailable = 0;
  p.unlockCodes.fill("");
  if (!FileExists(p, kUnlockFileName)) return;
  OpenForInput(p, kUnlockFileName, 1);
  do {
    const std::string code = TrimBlanks(ReadLine(p, 1));
    for (std::size_t k = 0; k < kUnlockCodeValues.size(); ++k) {
      if (code == kUnlockCodeValues[k]) p.unlockCodes[k] = code;
    }
  } while (!AtEnd(p, 1));
  Close(p, 1);
  p.extrasAvailable = 1;
}

}  // namespace

void StartUp(Program& p) {
  RandomizeFromTimeOfDay(p);
  p.moduleExtension = ".PBC";
  PrintBanner(p);
  ChooseLanguage(p);
  ScanUnlockFile(p);
}

}  // namespace qm
