// The sound test: row 4 picks a cue by number and plays it, row 5 leads back to the menu.
#include "sound/sound_test.h"

#include <string>
#include <string_view>

#include "core/cursor_mark.h"
#include "core/viewer_keys.h"
#include "core/write_at.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr int kNumberRow = 4;
constexpr int kReturnRow = 5;
static_assert(kReturnRow == kNumberRow + 1);  // as ReadNumberRowKey takes it
constexpr int kMarkColumn = 4;
constexpr int kNumberColumn = 22;

void WriteNumber(Program& p, int n) {
  WriteNumberField(p, kNumberRow, kNumberColumn, n);
}

}  // namespace

void SoundTest(Program& p) {
  SetGraphicsMode(p);
  int n = 1;
  int row = kNumberRow;
  DrawNumberRowScreen(
      p,
      {2, kNumberRow, "SOUND TEST:", "PRUEBA DE SONIDO:", "LISTEN TO SOUND:", "ESCUCHAR SONIDO:"},
      row, kMarkColumn);
  WriteNumber(p, n);
  NumberRowLoop(
      p, row, n, kCueCount, kNumberRow, kMarkColumn, [&] { WriteNumber(p, n); },
      [&] {
        PlayCue(p, n);
        FlushKeys(p);
      });
  SetHiResMode(p);
}

}  // namespace qm
