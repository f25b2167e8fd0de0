/*
 * Turns key names into key presses and carries presses from the host to the program. A poll lets
 * the host push its keys into the buffer, then takes the oldest one and returns it as a string. An
 * empty string means no key, which is what ends a flush.
 */
#include "platform/keyboard.h"

#include <array>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace qm {

std::optional<KeyPress> NamedKey(std::string_view name) {
  struct Named {
    std::string_view name;
    KeyPress key;
  };
  // The count must match the rows: a larger one would leave entries with an empty name and a zero
  // key.
  static const std::array<Named, 27> kNamed = {{
      {"Enter", KeyPress::Char(13)},
      {"Escape", KeyPress::Char(27)},
      {"Backspace", KeyPress::Char(8)},
      {"Tab", KeyPress::Char(9)},
      {"Space", KeyPress::Char(32)},
      {"Up", KeyPress::Extended(scan::kUp)},
      {"Down", KeyPress::Extended(scan::kDown)},
      {"Left", KeyPress::Extended(scan::kLeft)},
      {"Right", KeyPress::Extended(scan::kRight)},
      {"Delete", KeyPress::Extended(scan::kDelete)},
      {"Home", KeyPress::Extended(scan::kHome)},
      {"End", KeyPress::Extended(scan::kEnd)},
      {"PageUp", KeyPress::Extended(scan::kPageUp)},
      {"PageDown", KeyPress::Extended(scan::kPageDown)},
      {"Insert", KeyPress::Extended(scan::kInsert)},
      {"F1", KeyPress::Extended(scan::FunctionKey(1))},
      {"F2", KeyPress::Extended(scan::FunctionKey(2))},
      {"F3", KeyPress::Extended(scan::FunctionKey(3))},
      {"F4", KeyPress::Extended(scan::FunctionKey(4))},
      {"F5", KeyPress::Extended(scan::FunctionKey(5))},
      {"F6", KeyPress::Extended(scan::FunctionKey(6))},
      {"F7", KeyPress::Extended(scan::FunctionKey(7))},
      {"F8", KeyPress::Extended(scan::FunctionKey(8))},
      {"F9", KeyPress::Extended(scan::FunctionKey(9))},
      {"F10", KeyPress::Extended(scan::FunctionKey(10))},
      {"F11", KeyPress::Extended(scan::FunctionKey(11))},
      {"F12", KeyPress::Extended(scan::FunctionKey(12))},
  }};
  for (const Named& n : kNamed)
    if (SameIgnoringCase(n.name, name)) return n.key;
  return std::nullopt;
}

void Keyboard::press(KeyPress key) {
  // A full buffer keeps its oldest keys and drops the new one.
  if (buffer_.size() < kCapacity) buffer_.push_back(key);
}

bool Keyboard::take(KeyPress& key) {
  if (buffer_.empty()) return false;
  key = buffer_.front();
  buffer_.pop_front();
  return true;
}

std::string PollKey(Machine& m) {
  // The host polls first, so a key it delivers now can be returned by this same call.
  m.host.poll(m);
  KeyPress key;
  if (!m.keyboard.take(key)) return "";
  if (key.ch != 0) return std::string(1, static_cast<char>(key.ch));
  // The braces make a string of two characters, so Up gives "\0H" and equals kKeyUp; a C string
  // would end at the zero.
  return std::string{'\0', static_cast<char>(key.scan)};
}

void FlushKeys(Machine& m) {
  // Each round polls the host again, so keys that arrive during the flush are discarded too.
  while (!PollKey(m).empty()) {
  }
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

}  // namespace qm
