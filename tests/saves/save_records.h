// Save records and save files for the tests of the save file, loading and the writer.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/program.h"
#include "saves/record.h"

namespace qm {

// How a failed comparison shows a game state: the set flags and every field.
inline void PrintTo(const GameState& s, std::ostream* out) {
  *out << "{flags";
  for (std::size_t i = 0; i < s.progressFlags.size(); ++i) {
    if (s.progressFlags[i] != 0) *out << " " << i << (s.progressFlags[i] == 1 ? "" : "=?");
  }
  *out << "; tallies";
  for (auto t : s.tallies) *out << " " << t;
  *out << "; A " << s.valueA << " B " << s.valueB << " C " << s.valueC << " D " << s.valueD
       << " amount " << s.amount << " wide " << s.wideValue << " pick " << s.randomPick << " code "
       << s.digitCode << " order \"" << s.digitOrder << "\" map "
       << (s.mapCode.size() == 1 ? static_cast<int>(static_cast<unsigned char>(s.mapCode[0])) : -1)
       << " entry " << s.entryValue << " difficulty " << s.difficulty << "}";
}

}  // namespace qm

namespace qm::test {

// The one sample of a used game: values well inside every range, and 5 flags set. A test gives
// what it looks at as changes: SampleState([](GameState& s) { s.mapCode = "K"; }).
inline GameState SampleState(const std::function<void(GameState&)>& change = {}) {
  GameState s;
  for (int i : {0, 7, 100, 200, 319}) s.progressFlags[static_cast<std::size_t>(i)] = 1;
  s.tallies = {3, 0, 98, 12, 50};
  s.valueA = 17;
  s.valueB = 9;
  s.valueC = 4;
  s.valueD = 55;
  s.amount = 123456;
  s.wideValue = 77;
  s.randomPick = 43;
  s.digitCode = 3417;
  s.digitOrder = "12345678";
  s.mapCode = "M";
  s.entryValue = 40;
  s.difficulty = 0;
  if (change) change(s);
  return s;
}

// A state with the first `count` progress flags set and nothing else of note.
inline GameState StateWithFlags(int count) {
  GameState s = SampleState();
  s.progressFlags.fill(0);
  for (int i = 0; i < count; ++i) s.progressFlags[static_cast<std::size_t>(i)] = 1;
  return s;
}

// The record with its stored check sum (positions 68-72) moved by delta.
inline std::string WithSumMovedBy(std::string record, long delta) {
  const long sum = std::stol(record.substr(67, 5)) + delta;
  std::string digits = std::to_string(sum);
  record.replace(67, 5, std::string(5 - digits.size(), '0') + digits);
  return record;
}

// The record with the character at a position (from 1) replaced by code, the check sum moved
// by the change of the field's value (weight 2 for position 59, which holds half of wideValue),
// so that only a range test can refuse it.
inline std::string WithCodeAt(std::string record, int position, int code, int weight = 1) {
  const int old = static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]);
  record[static_cast<std::size_t>(position - 1)] = static_cast<char>(code);
  return WithSumMovedBy(record, weight * (code - old));
}

// A save file of the lines, each ended by CR LF.
inline std::string SaveFileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace qm::test
