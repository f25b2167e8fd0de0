/*
 * Runs the bestiary screen, where an enemy is chosen by number below two bevelled panels and its
 * card is shown in them. Bestiary keeps the row and the number as locals, and the callbacks given
 * to NumberRowLoop capture them by reference, so they see the current choice. The panels are
 * framed once, before the loop, so a card must leave the frames intact.
 */
#include "viewers/bestiary.h"

#include <array>
#include <string>

#include "core/cursor_mark.h"
#include "core/viewer_keys.h"
#include "core/write_at.h"
#include "platform/display.h"
#include "viewers/enemies.h"

namespace qm {
namespace {

constexpr int kViewRow = 16;
constexpr int kReturnRow = 17;
static_assert(kReturnRow == kViewRow + 1);  // as ReadNumberRowKey takes it
constexpr int kMarkColumn = 4;
constexpr int kNameFieldWidth = 20;

// The selected enemy's name in its 20-column field, blanked first.
void DrawNameField(Program& p, int enemy) {
  SetColor(p, 14);
  Locate(p, kViewRow, 18);
  PrintLine(p, std::string(kNameFieldWidth, ' '));
  Locate(p, kViewRow, 18);
  PrintLine(p, EnemyName(p, enemy));
}

void DrawMenu(Program& p, int selectedRow, int enemy) {
  DrawNumberRowScreen(p, {14, kViewRow, "BESTIARY:", "BESTIARIO:", "VIEW ENEMY:", "VER ENEMIGO:"},
                      selectedRow, kMarkColumn);
  DrawNameField(p, enemy);
}

}  // namespace

void DrawBevelFrame(Program& p, int x1, int y1, int x2, int y2) {
  constexpr std::array<int, 8> kColours{0, 8, 7, 15, 15, 7, 8, 0};
  // Outline k is inset by k pixels, so the frame 0, 0, 159, 95 ends at (7, 7)-(152, 88) and leaves
  // 8-151 by 8-87 inside.
  for (int k = 0; k < 8; ++k)
    DrawBox(p, x1 + k, y1 + k, x2 - k, y2 - k, kColours[static_cast<std::size_t>(k)]);
}

void Bestiary(Program& p) {
  SetGraphicsMode(p);
  DrawBevelFrame(p, 0, 0, 159, 95);
  DrawBevelFrame(p, 0, 0, 319, 95);
  int selectedRow = kViewRow;
  int enemy = 1;
  DrawMenu(p, selectedRow, enemy);
  NumberRowLoop(
      p, selectedRow, enemy, kEnemyCount, kViewRow, kMarkColumn, [&] { DrawNameField(p, enemy); },
      [&] {
        ShowEnemy(p, enemy);
        // The description used rows 14-23 and blanked them, which took the menu's text with it.
        DrawMenu(p, selectedRow, enemy);
      });
  SetHiResMode(p);
}

}  // namespace qm
