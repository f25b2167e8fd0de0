#include "viewers/script_display.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/helpers.h"
#include "game/text_box.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "sound/cues.h"
#include "viewers/pictures.h"

namespace qm {
namespace {

constexpr int kScriptFile = 1;
constexpr int kTextColour = 15;
constexpr int kBoxFirstRow = 1;
constexpr int kBoxLastRow = 3;
constexpr int kBoxFirstColumn = 6;
constexpr int kBoxLastColumn = 40;

// The portrait area at the top left, under text columns 1-4 of rows 1-3, that ">" erases.
struct PixelBox {
  int x1, y1, x2, y2;
};
constexpr PixelBox kPortraitBox{0, 0, 31, 22};

// The portraits a marker draws beside the text: the speakers' entries below 15, and entry 41.
constexpr int kSpeakerPortraitsBelow = 15;
constexpr int kLateSpeakerPortrait = 41;

// The number of a portrait marker's two characters, read as the era's VAL read them: blanks
// skipped, an optional sign, then the digits up to the first other character (0 when none).
int MarkerNumber(std::string_view digits) {
  int value = 0;
  int sign = 1;
  bool started = false;
  for (char c : digits) {
    if (c == ' ') continue;
    if (!started && (c == '-' || c == '+')) {
      sign = c == '-' ? -1 : 1;
      started = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    started = true;
  }
  return sign * value;
}

bool ShownAsPortrait(int portrait) {
  return portrait < kSpeakerPortraitsBelow || portrait == kLateSpeakerPortrait;
}

// Rows 1-3 blanked from column 1, which also erases the portrait area.
void ClearScriptRows(Program& p) {
  BlankTextRows(p, kBoxFirstRow, kBoxLastRow, 1, 40);
}

// The text box blanked from column 5, the portrait left standing.
void ClearTextBox(Program& p) {
  BlankTextRows(p, kBoxFirstRow, kBoxLastRow, 5, 36);
}

}  // namespace

std::string DecodeScriptLine(std::string_view stored) {
  std::string plain(stored.rbegin(), stored.rend());
  for (char& c : plain) {
    c = static_cast<char>(static_cast<unsigned char>(c) - kScriptOffset);
  }
  return plain;
}

std::optional<std::string> EncodeScriptLine(std::string_view plain) {
  std::string stored(plain.rbegin(), plain.rend());
  for (char& c : stored) {
    const int code = static_cast<unsigned char>(c) + kScriptOffset;
    if (code > 255 || code == '\r' || code == '\n') return std::nullopt;
    c = static_cast<char>(code);
  }
  return stored;
}

std::string ReadScriptPassage(Program& p, int n) {
  OpenForInput(p, ".\\DATA\\KEL-TEX" + IntToStr(p.language) + ".DAT", kScriptFile);
  std::string line;
  for (int i = 1; i <= n; ++i) line = ReadLine(p, kScriptFile);
  Close(p, kScriptFile);
  return DecodeScriptLine(line);
}

void ShowScriptLine(Program& p, int n) {
  FlushKeys(p);
  const std::string passage = ReadScriptPassage(p, n);
  SetColor(p, kTextColour);
  ClearScriptRows(p);
  int row = kBoxFirstRow;
  int column = kBoxFirstColumn;
  bool typing = true;
  for (std::size_t i = 0; i < passage.size(); ++i) {
    if (!PollKey(p).empty()) typing = false;
    const char c = passage[i];
    if (c == '<') {
      if (p.scriptPortraits == 1) {
        const int portrait = MarkerNumber(std::string_view(passage).substr(i + 1, 2));
        if (ShownAsPortrait(portrait)) DrawPortrait(p, portrait);
      }
      i += 2;
    } else if (c == '>') {
      FillBox(p, kPortraitBox.x1, kPortraitBox.y1, kPortraitBox.x2, kPortraitBox.y2, 0);
    } else if (c == '*') {
      column = kBoxFirstColumn;
      ++row;
    } else if (c == '/') {
      WaitAtPageBreak(p, kBoxLastRow, kBoxLastColumn);
      row = kBoxFirstRow;
      column = kBoxFirstColumn;
      typing = true;
      ClearTextBox(p);
    } else {
      PrintInBox(p, row, column, c, kBoxLastRow, kBoxLastColumn);
      if (typing && p.scriptDelay == 1) PlayCue(p, kCueTyping);
      ++column;
    }
  }
  WaitAtPassageEnd(p);
  ClearScriptRows(p);
}

}  // namespace qm
