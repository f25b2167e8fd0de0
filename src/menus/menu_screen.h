// What the main menu, its dialogues and the extras list share on the 640x480 screen: the
// cursor mark's column, writing at a cell, and the key wait paced by the melody.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cursor_mark.h"
#include "core/program.h"
#include "core/write_at.h"

namespace qm {

// The list's rows: the five files on rows 17-21, then EXTRAS (when the unlock file opened the
// extras) and EXIT GAME; the extras list stands on the same rows.
inline constexpr int kFirstMenuRow = 17;
inline constexpr int kLastFileRow = 21;
inline constexpr int kExtrasRow = 22;
// The file (1-5) on a file row, which is also the choice code of every row of the list but the
// extras (row 22 without extras, EXIT GAME, is choice 6).
constexpr int SlotOfRow(int row) {
  return row - (kFirstMenuRow - 1);
}
// Where the captions of the files stand.
inline constexpr int kCaptionColumn = 15;

// The length of a UTF-8 literal in code page 437 bytes (one byte a character).
constexpr std::size_t Cp437Length(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The column of the cursor mark: 4 in English, 1 in Spanish.
int MenuCursorColumn(const Program& p);
// One step of the melody, then one poll of the keyboard; the key in upper case ("" for none).
std::string NextMenuKey(Program& p);

}  // namespace qm
