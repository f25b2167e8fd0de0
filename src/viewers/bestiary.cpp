#include "viewers/bestiary.h"

#include <array>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "viewers/enemies.h"

namespace qm {
namespace {

constexpr int kViewRow = 16;
constexpr int kReturnRow = 17;
constexpr char kCursorMark = 16;
constexpr int kNameFieldWidth = 20;

void DrawMark(Program& p, int row, char mark) {
  SetColor(p, 5);
  Locate(p, row, 4);
  PrintLine(p, std::string(1, mark));
}

// The selected enemy's name in its 20-column field, blanked first.
void DrawNameField(Program& p, int enemy) {
  SetColor(p, 14);
  Locate(p, kViewRow, 18);
  PrintLine(p, std::string(kNameFieldWidth, ' '));
  Locate(p, kViewRow, 18);
  PrintLine(p, EnemyName(p, enemy));
}

void DrawMenu(Program& p, int selectedRow, int enemy) {
  SetColor(p, 14);
  Locate(p, 14, 5);
  PrintLine(p, Say(p, "BESTIARY:", "BESTIARIO:"));
  SetColor(p, 15);
  Locate(p, kViewRow, 5);
  PrintLine(p, Say(p, "VIEW ENEMY:", "VER ENEMIGO:"));
  Locate(p, kReturnRow, 5);
  PrintLine(p, Say(p, "RETURN", "REGRESAR"));
  DrawMark(p, selectedRow, kCursorMark);
  DrawNameField(p, enemy);
}

}  // namespace

void DrawBevelFrame(Program& p, int x1, int y1, int x2, int y2) {
  constexpr std::array<int, 8> kColours{0, 8, 7, 15, 15, 7, 8, 0};
  for (int k = 0; k < 8; ++k) DrawBox(p, x1 + k, y1 + k, x2 - k, y2 - k, kColours[k]);
}

void Bestiary(Program& p) {
  SetGraphicsMode(p);
  DrawBevelFrame(p, 0, 0, 159, 95);
  DrawBevelFrame(p, 0, 0, 319, 95);
  int selectedRow = kViewRow;
  int enemy = 1;
  DrawMenu(p, selectedRow, enemy);
  for (;;) {
    const std::string key = UpperCase(PollKey(p));
    if (key == kKeyLeft) {
      if (selectedRow == kViewRow) enemy = enemy <= 1 ? kEnemyCount : enemy - 1;
      DrawNameField(p, enemy);
    } else if (key == kKeyRight) {
      if (selectedRow == kViewRow) enemy = enemy >= kEnemyCount ? 1 : enemy + 1;
      DrawNameField(p, enemy);
    } else if (key == kKeyUp) {
      if (selectedRow == kReturnRow) {
        DrawMark(p, selectedRow, ' ');
        selectedRow = kViewRow;
        DrawMark(p, selectedRow, kCursorMark);
      }
    } else if (key == kKeyDown) {
      if (selectedRow == kViewRow) {
        DrawMark(p, selectedRow, ' ');
        selectedRow = kReturnRow;
        DrawMark(p, selectedRow, kCursorMark);
      }
    } else if (key == kKeyEscape) {
      break;
    } else if (key == kKeyEnter) {
      if (selectedRow == kReturnRow) break;
      ShowEnemy(p, enemy);
      DrawMenu(p, selectedRow, enemy);
    }
  }
  SetHiResMode(p);
}

}  // namespace qm
