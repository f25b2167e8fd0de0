// The cue table holds each cue's music-macro strings exactly as they are played, in the order
// played. After the cue the closing steps put back the music state of the menu's melody.
#include "sound/cues.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/music.h"

namespace qm {
namespace {

// Which waiting keys a cue discards.
enum class Flush {
  No,        // none: keys pressed while it sounds are still waiting afterwards
  Yes,       // FlushKeys after the last string
  EachStep,  // FlushKeys after each string (the stepped cues)
  Sweep,     // the computed falling sweep, which flushes before and after each step's rest
};

inline constexpr std::size_t kMostSteps = 12;

struct CueEntry {
  std::array<std::string_view, kMostSteps> strings;  // played in order; the unused ones empty
  Flush flush;
};

// clang-format off
constexpr std::array<CueEntry, kCueCount> kCueTable{{
  /*  1 */ {{"t130mll32o4f+p32fp32dp32o3bp32gp32o4d+p32gp32bp32mnt120"}, Flush::Yes},
  /*  2 */ {{"mno3l64ababao4l16dp32"}, Flush::No},
  /*  3 */ {{"mno3l16fgfafl8bp32"}, Flush::No},
  /*  4 */ {{"mno3l32ababcdl16gp32"}, Flush::No},
  /*  5 */ {{"mno3l16cdedefefgfgagal8bl16p16fgal8b"}, Flush::Yes},
  /*  6 */ {{"mno3l16cdp16dep16efgfdp16cdp16dep16el8f.l8e"}, Flush::Yes},
  /*  7 */ {{"mno3l16cdp16dep16efgfdp16al8el16gl8f"}, Flush::Yes},
  /*  8 */ {{"mnl8o3ap16l16aagl4a.p64"}, Flush::No},
  /*  9 */ {{"msl8o2t170gabo3c+", "t175o2gabo3c+", "t190o2g+a+o3cd", "o2g+a+o3cd",
             "t205o2abo3c+d+", "o2abo3c+d+", "t212o2a+o3cde ", "o2a+o3cde",
             "t218o2bo3c+d+t222f", "cdef+", "t226o3c+d+fg", "t230def+g+mn"}, Flush::EachStep},
  /* 10 */ {{"mlo3l8amna+bl2o4cp64"}, Flush::No},
  /* 11 */ {{"msl64o2bmn"}, Flush::Yes},
  /* 12 */ {{"t120mno4l16cl4g."}, Flush::No},
  /* 13 */ {{"mnl8o1bagfel4d.p2p64"}, Flush::No},
  /* 14 */ {{"o3mnl64d"}, Flush::No},
  /* 15 */ {{"mnt155l4o3fcl8o2a.mlo3dmnl32dmll8emnl32el8dc+.d+.c+.l16c.o2b-.l2o3cp64"}, Flush::Yes},
  /* 16 */ {{"mll64o2bagfedc"}, Flush::Yes},
  /* 17 */ {{"mnt180l2o3ap8l16aab-p16ap16gp16fp16cp16fp16l4gl16o4cp16l2cp8"}, Flush::Yes},
  /* 18 */ {{"mnt180l16o4cccp16o3gp16o4cp16c+p16o3g+p16o4c+p16d+p16o3b-p16o4d+p16l1fp64"}, Flush::Yes},
  /* 19 */ {{"mnl64o1gp64gp16fp64fp16ep64e"}, Flush::Yes},
  /* 20 */ {{"mnt140mll4o1a.l8bl4o2co1al32o2g+gg+gg+gg+gg+gg+gg+gg+gl2a"}, Flush::Yes},
  /* 21 */ {{"mll64o3cp64ep64g"}, Flush::No},
  /* 22 */ {{"mll64o2dc+c"}, Flush::No},
  /* 23 */ {{"o3l8c"}, Flush::Yes},
  /* 24 */ {{"mll64o4cp64ep64g"}, Flush::No},
  /* 25 */ {{"mll64o4gp64ep64c"}, Flush::No},
  /* 26 */ {{"mll64o3dgo4d"}, Flush::Yes},
  /* 27 */ {{"mll64o1bagfedc"}, Flush::Yes},
  /* 28 */ {{"mll64o3co2go3cego4co3go2g+o3cd+g+d+g+o4cd+g+d+o2a+o3dfa+fa+o4dfa+fmnt120"}, Flush::Yes},
  /* 29 */ {{"o5l64mlefgabbmn"}, Flush::No},
  /* 30 */ {{"msl64o0e"}, Flush::No},
  /* 31 */ {{"t240mll64o2bagfedc"}, Flush::Yes},
  /* 32 */ {{"mlo5l64bp32bp32bp32bp32bp32"}, Flush::No},
  /* 33 */ {{"l16mlo4fg+o5fc+d+g+"}, Flush::Yes},
  /* 34 */ {{"o0l64cdcdcdefefgabaababgfefedcdc"}, Flush::Yes},
  /* 35 */ {{}, Flush::Sweep},
  /* 36 */ {{"mnl64o4a"}, Flush::No},
  /* 37 */ {{"mnl16o2c", "l16o2f", "l16o2b", "l16o3e", "l16o3a", "l16o4d", "l16o4g", "l16o5c",
             "l16o5f", "l16o5b"}, Flush::EachStep},
}};
// clang-format on

// Cue 35: 60 steps, each a rest of a 16th note at a falling tempo and then a click of a falling
// pitch: ever longer gaps between ever lower clicks.
void PlayFallingSweep(Program& p) {
  int v = 255;
  for (int step = 1; step <= 60; ++step) {
    FlushKeys(p);
    PlayMacro(p, "t" + std::to_string(v) + "p16");
    FlushKeys(p);
    v -= 2;
    Tone(p, 2 * v + 200, 0.3);
  }
}

void PlayCueStrings(Program& p, const CueEntry& cue) {
  if (cue.flush == Flush::Sweep) {
    PlayFallingSweep(p);
    return;
  }
  for (std::string_view s : cue.strings) {
    if (s.empty()) break;
    PlayMacro(p, s);
    if (cue.flush == Flush::EachStep) FlushKeys(p);
  }
  if (cue.flush == Flush::Yes) FlushKeys(p);
}

}  // namespace

void PlayCue(Program& p, int n) {
  if (n >= 1 && n <= kCueCount) PlayCueStrings(p, kCueTable[static_cast<std::size_t>(n - 1)]);
  PlayMacro(p, "mfl32mlt120" + p.menuOctave);
  if (n != kCueTyping) PlayMacro(p, "p64");
}

}  // namespace qm
