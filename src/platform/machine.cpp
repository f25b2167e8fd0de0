/*
 * Seeds the machine's random generator, and shows an error on standard error and the text screen,
 * holding the program until a key comes.
 */
#include "platform/machine.h"

#include <algorithm>
#include <iostream>

#include "platform/cp437.h"

namespace qm {

Machine::Machine(Host& h, std::filesystem::path gameDir, std::optional<std::uint32_t> seed)
    : host(h), files(std::move(gameDir)), fixedSeed(seed) {
  rng.seed(seed.value_or(SeedFromTimeOfDay()));
}

void RandomizeFromTimeOfDay(Machine& m) {
  m.rng.seed(m.fixedSeed.value_or(SeedFromTimeOfDay()));
}

void ShowErrorReport(Machine& m, const std::string& message) {
  std::cerr << m.programName << ": " << Utf8FromCp437(message) << "\n";
  SetTextMode(m);
  ClearScreen(m);
  // A message of several lines (a fault told in both languages) keeps its lines.
  for (std::size_t start = 0; start <= message.size();) {
    // Without a further newline, find gives npos and min makes it the size; start then passes the
    // size and the loop ends.
    const std::size_t end = std::min(message.find('\n', start), message.size());
    PrintLine(m, std::string_view(message).substr(start, end - start));
    start = end + 1;
  }
  PrintLine(m);
  PrintLine(m, "Press any key to continue");
  // Keys typed ahead would otherwise dismiss the report at once.
  FlushKeys(m);
  while (PollKey(m).empty()) {
  }
}

}  // namespace qm
