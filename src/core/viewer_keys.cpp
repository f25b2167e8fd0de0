/*
 * Runs the viewers that have a number row with a return row below it. NumberRowLoop polls through
 * ReadNumberRowKey, which changes the caller's selectedRow and number itself and reports what is
 * left to do. The loop then calls writeNumber or act, or returns.
 */
#include "core/viewer_keys.h"

#include <string>

#include "core/cursor_mark.h"
#include "core/write_at.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace qm {

NumberRowKey ReadNumberRowKey(Program& p, int& selectedRow, int& number, int count, int numberRow,
                              int markColumn) {
  const int returnRow = numberRow + 1;
  const std::string key = UpperCase(PollKey(p));
  if (key == kKeyLeft) {
    // On the return row the number stays as it is, yet the result is the same, so the field is
    // merely written again.
    if (selectedRow == numberRow) number = PreviousWrapped(number, count);
    return NumberRowKey::kLeftOrRight;
  }
  if (key == kKeyRight) {
    if (selectedRow == numberRow) number = NextWrapped(number, count);
    return NumberRowKey::kLeftOrRight;
  }
  // The mark has already been redrawn by this call, so the loop has nothing more to do.
  if (MoveCursorMarkByKey(p, key, selectedRow, numberRow, returnRow, markColumn))
    return NumberRowKey::kOther;
  if (key == kKeyEscape) return NumberRowKey::kLeave;
  if (key == kKeyEnter)
    return selectedRow == returnRow ? NumberRowKey::kLeave : NumberRowKey::kEnterOnNumber;
  return NumberRowKey::kOther;
}

void NumberRowLoop(Program& p, int& selectedRow, int& number, int count, int numberRow,
                   int markColumn, const std::function<void()>& writeNumber,
                   const std::function<void()>& act) {
  for (;;) {
    // With no key waiting this yields kOther, and the loop simply polls again.
    const NumberRowKey key = ReadNumberRowKey(p, selectedRow, number, count, numberRow, markColumn);
    if (key == NumberRowKey::kLeave) return;
    if (key == NumberRowKey::kLeftOrRight) writeNumber();
    if (key == NumberRowKey::kEnterOnNumber) act();
  }
}

void DrawNumberRowScreen(Program& p, const NumberRowScreen& screen, int selectedRow,
                         int markColumn) {
  WriteLineAt(p, screen.titleRow, 5, 14, Say(p, screen.englishTitle, screen.spanishTitle));
  WriteLineAt(p, screen.numberRow, 5, 15, Say(p, screen.englishLabel, screen.spanishLabel));
  WriteLineAt(p, screen.numberRow + 1, 5, 15, Say(p, "RETURN", "REGRESAR"));
  // selectedRow should be numberRow or the row below it, the two rows the keys move between.
  WriteCursorMark(p, selectedRow, markColumn);
}

void WriteNumberField(Program& p, int row, int column, int number) {
  SetColor(p, 14);
  Locate(p, row, column);
  PrintNumber(p, number);
  // Going from 15 round to 1 leaves a stale digit, which these blanks cover.
  PrintLine(p, "   ");
}

}  // namespace qm
