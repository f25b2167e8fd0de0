#include "viewers/script_display.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "core/text_box.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "sound/cues.h"
#include "viewers/pictures.h"

namespace qm {
namespace {

constexpr int kScriptFile = 1;
constexpr int kTextColour = 15;

// The script display's box: rows 1-3, the text from column 6; a page break clears from column
// 5, so that the portrait in columns 1-4 stays.
constexpr PassageBox kScriptBox{1, 3, 6, 40, 5, true};

// The portrait area at the top left, under text columns 1-4 of rows 1-3, that ">" erases.
struct PixelBox {
  int x1, y1, x2, y2;
};
constexpr PixelBox kPortraitBox{0, 0, 31, 22};

// The portrait area's pixels drawn again at `scale` times their size from its top left corner.
void EnlargePortrait(Program& p, int scale) {
  if (scale <= 1) return;
  Screen& screen = p.display.screen;
  const int w = kPortraitBox.x2 - kPortraitBox.x1 + 1, h = kPortraitBox.y2 - kPortraitBox.y1 + 1;
  std::vector<std::uint8_t> face;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      face.push_back(screen.pixel(kPortraitBox.x1 + x, kPortraitBox.y1 + y));
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x)
      screen.setPixel(kPortraitBox.x1 + x, kPortraitBox.y1 + y,
                      face[static_cast<std::size_t>(y / scale * w + x / scale)]);
}

// The portraits a marker draws beside the text: the speakers' entries below 15, and entry 41.
constexpr int kSpeakerPortraitsBelow = 15;
constexpr int kLateSpeakerPortrait = 41;

bool ShownAsPortrait(int portrait) {
  return portrait < kSpeakerPortraitsBelow || portrait == kLateSpeakerPortrait;
}

// The box's rows blanked from column 1 (which also erases the portrait area), or from the
// column where a page's clearing starts.
void ClearBox(Program& p, const PassageBox& box, int fromColumn) {
  BlankTextRows(p, box.firstRow, box.lastRow, fromColumn, box.lastColumn - fromColumn + 1);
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
  TypeOutPassage(p, n, kScriptBox, p.scriptDelay == 1);
}

void TypeOutPassage(Program& p, int n, const PassageBox& box, bool sound) {
  FlushKeys(p);
  const std::string passage = ReadScriptPassage(p, n);
  SetColor(p, kTextColour);
  ClearBox(p, box, 1);
  int row = box.firstRow;
  int column = box.firstColumn;
  bool typing = true;
  for (std::size_t i = 0; i < passage.size(); ++i) {
    if (!PollKey(p).empty()) typing = false;
    const char c = passage[i];
    if (box.portraitMarkers && c == '<') {
      if (p.scriptPortraits == 1) {
        const int portrait = static_cast<int>(Val(std::string_view(passage).substr(i + 1, 2)));
        if (ShownAsPortrait(portrait)) {
          DrawPortrait(p, portrait);
          EnlargePortrait(p, box.portraitScale);
        }
      }
      i += 2;
    } else if (box.portraitMarkers && c == '>') {
      const int scale = std::max(1, box.portraitScale);
      FillBox(p, kPortraitBox.x1, kPortraitBox.y1,
              kPortraitBox.x1 + (kPortraitBox.x2 - kPortraitBox.x1 + 1) * scale - 1,
              kPortraitBox.y1 + (kPortraitBox.y2 - kPortraitBox.y1 + 1) * scale - 1, 0);
    } else if (c == '*') {
      column = box.firstColumn;
      ++row;
    } else if (c == '/') {
      WaitAtPageBreak(p, box.lastRow, box.lastColumn);
      row = box.firstRow;
      column = box.firstColumn;
      typing = true;
      ClearBox(p, box, box.pageColumn);
    } else {
      PrintInBox(p, row, column, c, box.lastRow, box.lastColumn);
      if (typing && sound) PlayCue(p, kCueTyping);
      ++column;
    }
  }
  WaitAtPassageEnd(p);
  ClearBox(p, box, 1);
}

}  // namespace qm
