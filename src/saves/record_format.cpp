/*
 * Turns a game state into the numbers a save record stores, turns them back, and sums them. The
 * writer takes its numbers from NumbersOfState; the loader fills the state with
 * SetStateFromNumbers and only then compares the sum. RecordCheckSum works from the state, not
 * from the record's text, so both sides reach the sum by the same path.
 */
#include "saves/record_format.h"

#include <cmath>
#include <string>

#include "core/helpers.h"

namespace qm {

RecordNumbers NumbersOfState(const GameState& g) {
  RecordNumbers n{};
  for (std::size_t i = 0; i < g.tallies.size(); ++i) n[kTalliesField][i] = g.tallies[i];
  n[kValueAField][0] = g.valueA;
  n[kValueBField][0] = g.valueB;
  n[kValueCField][0] = g.valueC;
  n[kValueDField][0] = g.valueD;
  const long amount = std::lround(g.amount);
  // 123456 splits into 12, 34 and 56.
  n[kAmountField] = {static_cast<int>(amount / 10000), static_cast<int>(amount / 100 % 100),
                     static_cast<int>(amount % 100)};
  // The division drops the low bit, so 241 gives 120, the field's highest number.
  n[kWideHalfField][0] = g.wideValue / 2;
  n[kRandomPickField][0] = g.randomPick;
  n[kDigitCodeField] = {g.digitCode / 100, g.digitCode % 100};
  // "12345678" gives 12, 34, 56 and 78.
  for (std::size_t i = 0; i < 4; ++i)
    n[kDigitOrderField][i] = std::stoi(g.digitOrder.substr(2 * i, 2));
  n[kMapCodeField][0] = static_cast<unsigned char>(g.mapCode.at(0));
  return n;
}

void SetStateFromNumbers(GameState& g, const RecordNumbers& n, int lowBit) {
  for (std::size_t i = 0; i < g.tallies.size(); ++i)
    g.tallies[i] = static_cast<std::int16_t>(n[kTalliesField][i]);
  g.valueA = static_cast<std::int16_t>(n[kValueAField][0]);
  g.valueB = static_cast<std::int16_t>(n[kValueBField][0]);
  g.valueC = static_cast<std::int16_t>(n[kValueCField][0]);
  g.valueD = static_cast<std::int16_t>(n[kValueDField][0]);
  const auto& amount = n[kAmountField];
  g.amount = static_cast<float>(amount[0] * 10000L + amount[1] * 100L + amount[2]);
  g.wideValue = static_cast<std::int16_t>(2 * n[kWideHalfField][0] + lowBit);
  g.randomPick = static_cast<std::int16_t>(n[kRandomPickField][0]);
  g.digitCode = static_cast<std::int16_t>(n[kDigitCodeField][0] * 100 + n[kDigitCodeField][1]);
  g.digitOrder.clear();
  // The field's lowest number is 12, so no pair loses a leading zero here.
  for (std::size_t i = 0; i < 4; ++i) g.digitOrder += IntToStr(n[kDigitOrderField][i]);
  g.mapCode.assign(1, static_cast<char>(n[kMapCodeField][0]));
}

long RecordCheckSum(const GameState& g) {
  long total = 0;
  for (const std::int16_t flag : g.progressFlags) total += flag;
  const RecordNumbers n = NumbersOfState(g);
  for (std::size_t f = 0; f < kRecordFields.size(); ++f) {
    // wideValue is added whole at the end, which also covers its low bit; adding the half too
    // would count it twice.
    if (f == kWideHalfField) continue;
    for (int i = 0; i < kRecordFields[f].width; ++i) total += n[f][static_cast<std::size_t>(i)];
  }
  return total + g.wideValue;
}

}  // namespace qm
