// The title runs once before the first menu. The logo is drawn at tempo 255 with a 64th-note
// rest after every second step, so that it builds up visibly; any key cuts it short and goes to
// the presentation screen, and any key there ends the title.
#include "menus/title.h"

#include <array>
#include <string_view>

#include "core/write_at.h"
#include "menus/logo.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr int kWhite = 15;
constexpr int kShadow = 1;
constexpr int kTopLeftColour = 12;
constexpr int kTopRightColour = 2;
constexpr int kBottomLeftColour = 14;
constexpr int kBottomRightColour = 9;

// The figure of the presentation screen: its left half, the mirrored right half, the band
// across its middle and its outline.
struct FigurePart {
  int x;
  int y;
  std::string_view body;
};
// clang-format off
constexpr std::array<FigurePart, 4> kFigure{{
  {160, 90, "C14D3LHURHUC6RC14DC0EU4LD3LU3GD3HUDDLDDRC14URC0D3HFRFFUHURGGHHGGDGRC14RRC0RC3ULC11LURUFFDRUF"},
  {161, 90, "C14D3REULEUC6LC14DC0HU4RD3RU3FD3EUDDRDDLC14ULC0D3EGLGGUEULFFEEFFDFLC14LLC0LC3URC11RULUGGDLUG"},
  {153, 97, "C0RC14R3C0RC3RRC0RRC3RRC0RC14R3C0GLLDFL4ERL7FRL4EHLR3C3RC11RRC3R4LC11L"},
  {158, 84, "C8R5F3DFDDGFFDFDGGLFGL4HLGL4HELHHUEUEEHUUEUE3"},
}};
// clang-format on

// A pause opportunity: the rest when asked for, then one poll. True when a key cut it short.
bool PauseAndPoll(Program& p, bool rest) {
  if (rest) PlayMacro(p, "p64");
  return !PollKey(p).empty();
}

bool Even(int n) {
  return n % 2 == 0;
}

// The frame, pixel by pixel: top edge, right edge, bottom edge backwards, left edge upwards.
bool DrawFrame(Program& p) {
  for (int x = 103; x <= 209; ++x) {
    PutPixel(p, x, 50, kWhite);
    if (PauseAndPoll(p, Even(x))) return false;
  }
  for (int y = 50; y <= 156; ++y) {
    PutPixel(p, 209, y, kWhite);
    if (PauseAndPoll(p, Even(y))) return false;
  }
  for (int x = 209; x >= 103; --x) {
    PutPixel(p, x, 156, kWhite);
    if (PauseAndPoll(p, Even(x))) return false;
  }
  for (int y = 156; y >= 50; --y) {
    PutPixel(p, 103, y, kWhite);
    if (PauseAndPoll(p, Even(y))) return false;
  }
  return true;
}

// The vertical line at x = 156 (y 50-156) and the horizontal one at y = 103 (x 104-208), drawn
// together.
bool DrawDividingLines(Program& p) {
  for (int i = 50; i <= 157; ++i) {
    if (i <= 156) PutPixel(p, 156, i, kWhite);
    if (i <= 154) PutPixel(p, 54 + i, 103, kWhite);
    if (PauseAndPoll(p, Even(i))) return false;
  }
  return true;
}

// Each quadrant's half above the diagonal from its bottom-left to its top-right corner: lines
// from its top edge to its left edge.
bool DrawQuadrantsFirstHalf(Program& p) {
  for (int a = 104; a <= 155; ++a) {
    const int b = a - 53;
    DrawLine(p, a, 51, 104, b, kTopLeftColour);
    DrawLine(p, a + 53, 51, 157, b, kTopRightColour);
    DrawLine(p, a, 104, 104, b + 53, kBottomLeftColour);
    DrawLine(p, a + 53, 104, 157, b + 53, kBottomRightColour);
    if (PauseAndPoll(p, Even(a + 1))) return false;
  }
  return true;
}

// The other half: lines from each quadrant's bottom edge to its right edge.
bool DrawQuadrantsSecondHalf(Program& p) {
  for (int a = 105; a <= 155; ++a) {
    const int b = a - 53;
    DrawLine(p, a, 102, 155, b, kTopLeftColour);
    DrawLine(p, a + 53, 102, 208, b, kTopRightColour);
    DrawLine(p, a, 155, 155, b + 53, kBottomLeftColour);
    DrawLine(p, a + 53, 155, 208, b + 53, kBottomRightColour);
    if (PauseAndPoll(p, Even(a + 1))) return false;
  }
  return true;
}

void DrawShadow(Program& p) {
  FillBox(p, 111, 157, 218, 165, kShadow);
  FillBox(p, 210, 58, 218, 165, kShadow);
}

void DrawBanner(Program& p) {
  WriteLineAt(p, 23, 13, 12, "Kelvane Entertainment");
  WriteLineAt(p, 22, 9, 15, "Dramwell Inc.");
}

// 100 rests with a poll after each. True when a key cut the wait short.
bool WaitOrKey(Program& p) {
  for (int i = 0; i < 100; ++i)
    if (PauseAndPoll(p, true)) return true;
  return false;
}

// The logo screen. Returns at once when a key is pressed while it builds up or during the wait
// after the jingle; keys pressed while the jingle sounds are discarded.
void ShowLogoScreen(Program& p) {
  if (!DrawFrame(p)) return;
  if (!DrawDividingLines(p)) return;
  if (!DrawQuadrantsFirstHalf(p)) return;
  if (!DrawQuadrantsSecondHalf(p)) return;
  DrawShadow(p);
  DrawLogoLetters(p);
  DrawBanner(p);
  PlayCue(p, kCueLogo);
  FlushKeys(p);
  PlayMacro(p, "t120");
  WaitOrKey(p);
}

void ShowPresentationScreen(Program& p) {
  ClearScreen(p);
  WriteLineAt(p, 14, 5, 9,
              Say(p, "  TAVO soft proudly presents:", "TAVO soft con orgullo presenta:"));
  for (const FigurePart& part : kFigure)
    DrawMacro(p, StartAt(part.x, part.y) + std::string(part.body));
  WaitOrKey(p);
}

}  // namespace

void TitleSequence(Program& p) {
  SetGraphicsMode(p);
  PlayMacro(p, "t255");
  FlushKeys(p);
  ShowLogoScreen(p);
  PlayMacro(p, "t120");
  ShowPresentationScreen(p);
}

}  // namespace qm
