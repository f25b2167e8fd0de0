// The enemy catalogue: the 29 enemies of the bestiary with their names, statistics, pictures and
// description passages, and the enemy's card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/program.h"

namespace qm {

inline constexpr int kEnemyCount = 29;
// The description of enemy n is script passage kEnemyPassageBase + n (520 to 548).
inline constexpr int kEnemyPassageBase = 519;

struct Enemy {
  std::string_view englishName;  // UTF-8; at most 15 characters
  std::string_view spanishName;
  std::int16_t energy;
  std::int16_t attack;
  float bonus;  // a whole amount of money, up to 99000
  int picture;  // in the picture library
};

// Record n (1-29) of the catalogue.
const Enemy& EnemyRecord(int n);

// The name of enemy n in the current language, "" outside 1-29.
std::string EnemyName(const Program& p, int n);
// The card of enemy n on the bestiary screen: picture, name, statistics, then the description;
// returns with both panels black again.
void ShowEnemy(Program& p, int n);
// Types out passage passage in the ten-row box on rows 14-23, waits for a key, and returns with
// the box blank.
void ShowEnemyText(Program& p, int passage);

}  // namespace qm
