#include "platform/keyboard.h"

#include "platform/cp437.h"
#include "platform/machine.h"

namespace qm {

void Keyboard::press(KeyPress key) {
  if (buffer_.size() < kCapacity) buffer_.push_back(key);
}

bool Keyboard::take(KeyPress& key) {
  if (buffer_.empty()) return false;
  key = buffer_.front();
  buffer_.pop_front();
  return true;
}

std::string PollKey(Machine& m) {
  m.host.poll(m);
  KeyPress key;
  if (!m.keyboard.take(key)) return "";
  if (key.ch != 0) return std::string(1, static_cast<char>(key.ch));
  return std::string{'\0', static_cast<char>(key.scan)};
}

void FlushKeys(Machine& m) {
  while (!PollKey(m).empty()) {
  }
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

}  // namespace qm
