// The game's data files as the tools see them: names within the DATA folder and the shapes the
// game reads them in.
#pragma once

#include <cstddef>
#include <string>

#include "core/tileset_file.h"
#include "viewers/enemies.h"

namespace qmtool {

// The menu picture: lines 1-10 unused, the English picture on lines 11-50, the Spanish on 51-90.
inline constexpr const char* kMenuPictureFile = "BMP-LIB4.DAT";
inline constexpr std::size_t kMenuPictureLines = 90;
inline constexpr std::size_t kEnglishMenuPictureLine = 11;
inline constexpr std::size_t kSpanishMenuPictureLine = 51;
inline constexpr std::size_t kMenuPictureLength = 40;

// The picture library: six lines a picture, one picture for each enemy.
inline constexpr const char* kPictureLibraryFile = "BMP-LIB3.DAT";
inline constexpr std::size_t kPictureLines = 6;
inline constexpr std::size_t kEnemyPictures = qm::kEnemyCount;

// The portrait library: one line an entry. Entries 1-14 and 41 are speakers' portraits, drawn
// by the script display in its portrait area (0,0)-(31,22); the others are illustrations.
inline constexpr const char* kPortraitLibraryFile = "KELD-RET.DAT";
inline constexpr std::size_t kPortraitEntries = 43;
inline constexpr int kPortraitRight = 31;
inline constexpr int kPortraitBottom = 22;
inline constexpr bool IsSpeakerPortrait(int n) {
  return (n >= 1 && n <= 14) || n == 41;
}

// The script files: passages 1-519 are the story (three rows of 35 characters a page), then one
// description for each enemy (ten rows of 40).
inline std::string ScriptFile(int language) {
  return "KEL-TEX" + std::to_string(language) + ".DAT";
}
inline constexpr int kStoryPassages = qm::kEnemyPassageBase;
inline constexpr std::size_t kScriptPassages = qm::kEnemyPassageBase + qm::kEnemyCount;
inline constexpr int kStoryBoxWidth = 35;
inline constexpr int kStoryBoxRows = 3;
inline constexpr int kEnemyBoxWidth = 40;
inline constexpr int kEnemyBoxRows = 10;

// Tileset k is the letter 64 + k and ".TIL"; its tiles are 16x16 pixel blocks.
inline std::string TilesetFile(int k) {
  return std::string(1, static_cast<char>(64 + k)) + ".TIL";
}
inline constexpr int kTileSize = 16;

inline constexpr const char* kUnlockFile = "EXTRAS.DAT";

}  // namespace qmtool
