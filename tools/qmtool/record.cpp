// qmtool record: composes a save record from FIELD=VALUE pairs (the rest as a new game has them)
// and prints it, or puts it into one slot of a save file, for testers.
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "command.h"
#include "platform/files.h"
#include "saves/record.h"

namespace qmtool {
namespace {

constexpr const char* kUsage =
    "[--save FILE SLOT] FIELD=VALUE...  compose a save record (fields: flags=0,5,10-19 "
    "tallies=a,b,c,d,e valueA valueB valueC valueD amount wideValue randomPick digitCode "
    "digitOrder mapCode difficulty)";

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

int Number(const std::string& field, const std::string& text) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) {
    throw std::invalid_argument(field + ": \"" + text + "\" is not a whole number");
  }
  return value;
}

// A field of the game state is a 16-bit number: a value beyond it is refused, not wrapped round
// into one that the record's range tests would let through.
std::int16_t Short(const std::string& field, const std::string& text) {
  const int value = Number(field, text);
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw std::invalid_argument(field + ": " + text + " is outside its field's range");
  }
  return static_cast<std::int16_t>(value);
}

// Sets the listed progress flags: indices and ranges such as "0,5,10-19"; "none" sets none.
void SetFlags(qm::GameState& s, const std::string& list) {
  s.progressFlags.fill(0);
  if (list == "none") return;
  for (const std::string& item : Split(list, ',')) {
    const std::size_t dash = item.find('-', 1);
    const int first = Number("flags", item.substr(0, dash));
    const int last = dash == std::string::npos ? first : Number("flags", item.substr(dash + 1));
    if (first < 0 || last > 319 || first > last) {
      throw std::invalid_argument("flags: \"" + item + "\" is not within 0-319");
    }
    for (int i = first; i <= last; ++i) s.progressFlags[static_cast<std::size_t>(i)] = 1;
  }
}

void SetField(qm::GameState& s, const std::string& name, const std::string& value) {
  if (name == "flags") return SetFlags(s, value);
  if (name == "tallies") {
    const auto parts = Split(value, ',');
    if (parts.size() != 5) throw std::invalid_argument("tallies: five numbers, a,b,c,d,e");
    for (std::size_t i = 0; i < 5; ++i) s.tallies[i] = Short("tallies", parts[i]);
    return;
  }
  if (name == "amount") {
    s.amount = static_cast<float>(Number(name, value));
    return;
  }
  if (name == "digitOrder") {
    s.digitOrder = value;
    return;
  }
  if (name == "mapCode") {
    s.mapCode = value;
    return;
  }
  std::int16_t* fields[] = {&s.valueA,    &s.valueB,     &s.valueC,    &s.valueD,
                            &s.wideValue, &s.randomPick, &s.digitCode, &s.difficulty};
  const char* names[] = {"valueA",    "valueB",     "valueC",    "valueD",
                         "wideValue", "randomPick", "digitCode", "difficulty"};
  for (std::size_t i = 0; i < 8; ++i) {
    if (name == names[i]) {
      *fields[i] = Short(name, value);
      return;
    }
  }
  throw std::invalid_argument("no field \"" + name + "\"");
}

// Puts the record into line `slot` of the save file (five "E" lines when it is missing).
void SaveInto(const std::string& path, int slot, const std::string& record) {
  std::vector<std::string> lines(5, "E");
  if (std::ifstream in(path, std::ios::binary); in) {
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    while (lines.size() < 5) lines.push_back("E");
  }
  lines[static_cast<std::size_t>(slot - 1)] = record;
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  qm::WriteWholeFile(path, bytes);
}

int Record(const Args& args) {
  qm::GameState s;  // a new game's values, with fixed stand-ins for its random ones
  s.progressFlags[0] = 1;
  s.valueA = 1, s.valueB = 4, s.valueC = 4, s.valueD = 0, s.amount = 100, s.wideValue = 30;
  s.randomPick = 43, s.digitCode = 1234, s.digitOrder = "12345678", s.mapCode = "M";
  s.difficulty = 5;
  std::string savePath;
  int slot = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--save") {
      if (i + 2 >= args.size()) throw std::invalid_argument(std::string("usage: record ") + kUsage);
      savePath = args[i + 1];
      slot = Number("SLOT", args[i + 2]);
      if (slot < 1 || slot > 5) throw std::invalid_argument("SLOT is 1-5");
      i += 2;
      continue;
    }
    const std::size_t eq = args[i].find('=');
    if (eq == std::string::npos)
      throw std::invalid_argument("\"" + args[i] + "\" is not FIELD=VALUE");
    SetField(s, args[i].substr(0, eq), args[i].substr(eq + 1));
  }
  const std::string record = qm::ComposeSaveRecord(s);
  if (savePath.empty()) {
    std::cout << record << "\r\n";
  } else {
    SaveInto(savePath, slot, record);
  }
  return 0;
}

const Register kRecord("record", {kUsage, Record});

}  // namespace
}  // namespace qmtool
