// The keyboard: a type-ahead buffer fed by the host, read by polling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct Machine;

// One key press as the PC's BIOS kept it: an ordinary key is its code page 437 character; an
// extended key is character 0 and its scan-code letter ('H' up, 'P' down, 'K' left, 'M' right,
// 'S' Delete, ...).
struct KeyPress {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  static KeyPress Char(std::uint8_t c) { return {c, 0}; }
  static KeyPress Extended(char scanLetter) { return {0, static_cast<std::uint8_t>(scanLetter)}; }
  bool operator==(const KeyPress&) const = default;
};

// Scan-code letters of the extended keys.
namespace scan {
inline constexpr char kUp = 'H', kDown = 'P', kLeft = 'K', kRight = 'M', kDelete = 'S';
inline constexpr char kHome = 'G', kEnd = 'O', kPageUp = 'I', kPageDown = 'Q', kInsert = 'R';
// Function key n (1-12): F1-F10 are ';' to 'D', F11 and F12 the codes 0x85 and 0x86.
constexpr char FunctionKey(int n) {
  return n <= 10 ? static_cast<char>(';' + (n - 1)) : static_cast<char>(0x85 + (n - 11));
}
static_assert(FunctionKey(1) == ';' && FunctionKey(10) == 'D');
}  // namespace scan

// The keys that have names rather than characters, by the names the machine gives them: Enter,
// Escape, Backspace, Tab, Space, Up, Down, Left, Right, Delete, Home, End, PageUp, PageDown,
// Insert, F1-F12, in any case; the hosts map their own names onto these.
std::optional<KeyPress> NamedKey(std::string_view name);

class Keyboard {
 public:
  // The type-ahead buffer holds sixteen keys, as the PC's had sixteen places; further presses
  // are dropped.
  static constexpr std::size_t kCapacity = 16;
  void press(KeyPress key);
  bool waiting() const { return !buffer_.empty(); }
  bool take(KeyPress& key);
  void clear() { buffer_.clear(); }

 private:
  std::deque<KeyPress> buffer_;
};

// What PollKey returns for the keys the game compares against.
inline const std::string kKeyUp{"\0H", 2};
inline const std::string kKeyDown{"\0P", 2};
inline const std::string kKeyLeft{"\0K", 2};
inline const std::string kKeyRight{"\0M", 2};
inline const std::string kKeyDelete{"\0S", 2};
inline const std::string kKeyEnter{"\r"};
inline const std::string kKeyEscape{"\x1b"};

// Returns at once: "" when no key waits, one character for an ordinary key, character 0 and the
// scan letter for an extended key. Each poll yields to the host.
std::string PollKey(Machine& m);
// Discards every waiting key (polls until PollKey returns "").
void FlushKeys(Machine& m);
// ASCII upper case, as the era's UCASE$ did (code page 437 letters above 127 unchanged).
std::string UpperCase(std::string s);

}  // namespace qm
