// The script files ".\DATA\KEL-TEX1.DAT" (English) and "KEL-TEX2.DAT" (Spanish), one scrambled
// passage a line, and the typed-out script display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/program.h"

namespace qm {

// Every stored character's code is the plain code raised by this offset, and a line is stored
// in reverse order.
inline constexpr int kScriptOffset = 3;

std::string DecodeScriptLine(std::string_view stored);
// The stored form of a plain code page 437 passage, or nothing when a character would leave the
// byte range or become a line end.
std::optional<std::string> EncodeScriptLine(std::string_view plain);
// Passage n of the current language, decoded ("" for n below 1).
std::string ReadScriptPassage(Program& p, int n);

void ShowScriptLine(Program& p, int n);

// A box of text rows that a passage is typed out in.
struct PassageBox {
  int firstRow, lastRow;
  int firstColumn, lastColumn;  // of the text
  int pageColumn;               // where a page break's clearing starts
  bool portraitMarkers;         // "<" and ">" draw and erase the speaker's portrait
  int portraitScale = 1;        // the portrait drawn this many times its size (1 or 2)
};

// Passage n typed out in the box, one character a poll: "*" starts the next row, "/" is a page
// break (the blinking mark until a key, then the box cleared from pageColumn); with
// portraitMarkers, "<" and its two characters draw a portrait when scriptPortraits is 1 and ">"
// erases it (with portraitScale 2 both at twice the size, from the same top left corner). While
// typing, and when sound is on, each character plays the typing cue; a key
// stops the sound for the rest of the page. Rows are cleared from column 1 before and after, and
// the end waits for a key.
void TypeOutPassage(Program& p, int n, const PassageBox& box, bool sound);

}  // namespace qm
