#include "launcher/hand_off.h"

#include <cmath>

#include "game/helpers.h"
#include "platform/chain.h"
#include "platform/files.h"
#include "platform/music.h"

namespace qm {
namespace {

constexpr const char* kHandOffFileName = "KELD.SWP";
constexpr int kHandOffFile = 1;

// The module's name comes from a save record. A map code that would make it reach outside the
// current folder (a separator of either kind: a backslash is one on the game's home system), a
// dot, or a control character is refused before anything is written; the message shows a
// control character as "?".
std::string ModuleName(const Program& p) {
  bool refused = false;
  std::string shown;
  for (char c : p.game.mapCode) {
    const auto code = static_cast<unsigned char>(c);
    const bool control = code < 32 || code == 127;
    refused = refused || control || c == '/' || c == '\\' || c == '.';
    shown += control ? '?' : c;
  }
  if (refused) throw PlatformError("Bad file name: MAP-" + shown + p.moduleExtension);
  return "MAP-" + p.game.mapCode + p.moduleExtension;
}

}  // namespace

void HandOffToGame(Program& p) {
  PlayMacro(p, "mft120mn");
  const std::string module = ModuleName(p);
  OpenForOutput(p, kHandOffFileName, kHandOffFile);
  for (const std::string& line : HandOffLines(p)) WriteLine(p, kHandOffFile, line);
  Close(p, kHandOffFile);
  ChainTo(p, module);
}

std::vector<std::string> HandOffLines(const Program& p) {
  const GameState& g = p.game;
  std::vector<std::string> lines;
  for (std::int16_t flag : g.progressFlags) lines.push_back(IntToStr(flag));
  for (std::int16_t tally : g.tallies) lines.push_back(IntToStr(tally));
  lines.push_back(IntToStr(p.language));
  lines.push_back(IntToStr(p.menuChoice));
  lines.push_back(IntToStr(g.valueA));
  lines.push_back(IntToStr(g.valueB));
  lines.push_back(IntToStr(g.valueC));
  lines.push_back(IntToStr(g.valueD));
  lines.push_back(IntToStr(std::lround(g.amount)));  // a whole number, written plainly
  lines.push_back(IntToStr(g.wideValue));
  lines.push_back(IntToStr(g.randomPick));
  lines.push_back(IntToStr(g.digitCode));
  lines.push_back(g.digitOrder);
  lines.push_back(g.mapCode);
  lines.push_back("0");
  lines.push_back("2");
  lines.push_back(IntToStr(g.entryValue));
  lines.push_back(IntToStr(g.difficulty));
  return lines;
}

}  // namespace qm
