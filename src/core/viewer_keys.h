// The keys of the viewers: Up and Down move the cursor mark, Left and Right change the selected
// number with wrap-around, Enter acts and Escape leaves.
#pragma once

#include <functional>
#include <string_view>

#include "core/program.h"

namespace qm {

// The number before n among 1 to count: count before 1.
constexpr int PreviousWrapped(int n, int count) {
  return n <= 1 ? count : n - 1;
}
// The number after n among 1 to count: 1 after count.
constexpr int NextWrapped(int n, int count) {
  return n >= count ? 1 : n + 1;
}

// What a key did in a viewer of two rows: a number row and the return row right below it.
enum class NumberRowKey {
  kOther,          // no key, another key, or Up or Down (the cursor mark has moved if it could)
  kLeftOrRight,    // the number field is to be written again, changed or not
  kEnterOnNumber,  // the viewer acts on the number
  kLeave,          // Escape, or Enter on the return row
};

// Polls the keyboard once and acts on the key in upper case. Left and Right change the number
// (among 1 to count, with wrap-around) only while the number row is selected; Up on the return
// row and Down on the number row move the cursor mark in column markColumn.
NumberRowKey ReadNumberRowKey(Program& p, int& selectedRow, int& number, int count, int numberRow,
                              int markColumn);

// The key loop of such a viewer, until the player leaves: after Left and Right the number field
// is written again (writeNumber); Enter on the number row acts on the number (act).
void NumberRowLoop(Program& p, int& selectedRow, int& number, int count, int numberRow,
                   int markColumn, const std::function<void()>& writeNumber,
                   const std::function<void()>& act);

// The screen of such a viewer: its title (yellow) on titleRow, the number row's label (white) on
// numberRow and RETURN below it, all from column 5, and the cursor mark on selectedRow in
// markColumn. The texts are UTF-8, each language's own.
struct NumberRowScreen {
  int titleRow;
  int numberRow;
  std::string_view englishTitle, spanishTitle;
  std::string_view englishLabel, spanishLabel;
};
void DrawNumberRowScreen(Program& p, const NumberRowScreen& screen, int selectedRow,
                         int markColumn);

// The number field at (row, column) in yellow: the number (its sign blank first), then three
// blanks that wipe the digits of a longer number shown before.
void WriteNumberField(Program& p, int row, int column, int number);

}  // namespace qm
