// The sound test: row 4 picks a cue by number and plays it, row 5 leads back to the menu.
#include "sound/sound_test.h"

#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr int kNumberRow = 4;
constexpr int kReturnRow = 5;
constexpr int kMarkColumn = 4;
constexpr int kLabelColumn = 5;
constexpr int kNumberColumn = 22;
constexpr int kMarkColour = 5;
constexpr char kMark = '\x10';  // the right-pointing triangle

void WriteLineAt(Program& p, int row, int col, int colour, std::string_view cp437) {
  SetColor(p, colour);
  Locate(p, row, col);
  PrintLine(p, cp437);
}

void WriteLabels(Program& p) {
  WriteLineAt(p, 2, kLabelColumn, 14, Say(p, "SOUND TEST:", "PRUEBA DE SONIDO:"));
  WriteLineAt(p, kNumberRow, kLabelColumn, 15, Say(p, "LISTEN TO SOUND:", "ESCUCHAR SONIDO:"));
  WriteLineAt(p, kReturnRow, kLabelColumn, 15, Say(p, "RETURN", "REGRESAR"));
}

// The number, then three blanks that wipe the digits of a longer number left from before.
void WriteNumber(Program& p, int n) {
  SetColor(p, 14);
  Locate(p, kNumberRow, kNumberColumn);
  PrintNumber(p, n);
  PrintLine(p, "   ");
}

void WriteMark(Program& p, int row) {
  WriteLineAt(p, row, kMarkColumn, kMarkColour, std::string(1, kMark));
}

void EraseMark(Program& p, int row) {
  WriteLineAt(p, row, kMarkColumn, kMarkColour, " ");
}

}  // namespace

void SoundTest(Program& p) {
  SetGraphicsMode(p);
  int n = 1;
  int row = kNumberRow;
  WriteLabels(p);
  WriteMark(p, row);
  WriteNumber(p, n);
  for (;;) {
    const std::string key = UpperCase(PollKey(p));
    if (key == kKeyLeft) {
      if (row == kNumberRow) n = n <= 1 ? kCueCount : n - 1;
      WriteNumber(p, n);
    } else if (key == kKeyRight) {
      if (row == kNumberRow) n = n >= kCueCount ? 1 : n + 1;
      WriteNumber(p, n);
    } else if (key == kKeyUp) {
      if (row > kNumberRow) {
        EraseMark(p, row);
        WriteMark(p, --row);
      }
    } else if (key == kKeyDown) {
      if (row < kReturnRow) {
        EraseMark(p, row);
        WriteMark(p, ++row);
      }
    } else if (key == kKeyEscape) {
      break;
    } else if (key == kKeyEnter) {
      if (row == kReturnRow) break;
      PlayCue(p, n);
      FlushKeys(p);
    }
  }
  SetHiResMode(p);
}

}  // namespace qm
