#include "platform/host/web_keys.h"

#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace qm {
namespace {

WebKeyMeaning Press(KeyPress key) {
  return {WebKeyMeaning::Action::Key, key, true};
}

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
  // The browser's names for the arrows are "ArrowUp" and so on; the keypad's navigation keys,
  // with Num Lock off, arrive under the same names. A one-character key value is text.
  const std::string_view name = key.rfind("Arrow", 0) == 0 ? key.substr(5) : key;
  if (!IsOneCharacter(key) && name != "Space") {
    if (const std::optional<KeyPress> named = NamedKey(name)) {
      if (shortcut) return {};
      return Press(*named);
    }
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
