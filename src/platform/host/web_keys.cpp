#include "platform/host/web_keys.h"

#include <array>
#include <string>

#include "platform/cp437.h"

namespace qm {
namespace {

WebKeyMeaning Press(KeyPress key) {
  return {WebKeyMeaning::Action::Key, key, true};
}

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// The keys the machine knows by name (the keypad's navigation keys, with Num Lock off, arrive
// under the same names).
const std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", KeyPress::Char(13)},
    {"Escape", KeyPress::Char(27)},
    {"Backspace", KeyPress::Char(8)},
    {"Tab", KeyPress::Char(9)},
    {"ArrowUp", KeyPress::Extended(scan::kUp)},
    {"ArrowDown", KeyPress::Extended(scan::kDown)},
    {"ArrowLeft", KeyPress::Extended(scan::kLeft)},
    {"ArrowRight", KeyPress::Extended(scan::kRight)},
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
}};

// Whether the text is exactly one UTF-8 character (a key value such as "ArrowUp" is a name).
bool IsOneCharacter(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return utf8.size() == length;
}

}  // namespace

WebKeyMeaning MeaningOfWebKeyDown(std::string_view key, WebKeyModifiers modifiers, bool repeat) {
  // Ctrl and Meta with a key are the browser's shortcuts (reload, close, copy), except Ctrl
  // with Alt, which is how some systems report AltGr: its key value is the character typed.
  const bool shortcut = (modifiers.ctrl && !modifiers.alt) || modifiers.meta;
  if (key == "Enter" && modifiers.alt)
    return repeat ? WebKeyMeaning{WebKeyMeaning::Action::None, {}, true}
                  : WebKeyMeaning{WebKeyMeaning::Action::ToggleFullscreen, {}, true};
  if (key == "F12")
    return repeat ? WebKeyMeaning{WebKeyMeaning::Action::None, {}, true}
                  : WebKeyMeaning{WebKeyMeaning::Action::Screenshot, {}, true};
  for (const NamedKey& named : kNamedKeys) {
    if (key != named.name) continue;
    if (shortcut) return {};
    return Press(named.key);
  }
  if (shortcut || !IsOneCharacter(key)) return {};
  // A printable character: the one code page 437 holds, or nothing (but the key is still the
  // game's, not the browser's: the space bar does not scroll the page).
  std::string code;
  if (TryCp437FromUtf8(key, code) && code.size() == 1) {
    const auto c = static_cast<std::uint8_t>(code[0]);
    if (c >= 32 && c != 127) return Press(KeyPress::Char(c));
  }
  return {WebKeyMeaning::Action::None, {}, true};
}

}  // namespace qm
