/*
 * Turns SDL keyboard events into key presses by two routes that share no state. MeaningOfKeyDown
 * sorts a key-down event into a key press, a host action or nothing, and falls back on the keypad
 * table when Num Lock is off. KeysFromTextInput converts typed text to code page 437 bytes. A
 * printable key must get no meaning from the first route, or it would be entered twice.
 */
#include "platform/host/sdl_keys.h"

#include "platform/cp437.h"

namespace qm {
namespace {

SdlKeyMeaning Press(KeyPress key) {
  return {SdlKeyMeaning::Action::Key, key};
}
SdlKeyMeaning Extended(char scanLetter) {
  return Press(KeyPress::Extended(scanLetter));
}

// The keypad's second meanings, as with Num Lock off.
SdlKeyMeaning KeypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8:
      return Extended(scan::kUp);
    case SDLK_KP_2:
      return Extended(scan::kDown);
    case SDLK_KP_4:
      return Extended(scan::kLeft);
    case SDLK_KP_6:
      return Extended(scan::kRight);
    case SDLK_KP_7:
      return Extended(scan::kHome);
    case SDLK_KP_1:
      return Extended(scan::kEnd);
    case SDLK_KP_9:
      return Extended(scan::kPageUp);
    case SDLK_KP_3:
      return Extended(scan::kPageDown);
    case SDLK_KP_0:
      return Extended(scan::kInsert);
    case SDLK_KP_PERIOD:
      return Extended(scan::kDelete);
    // With Num Lock off, letters and other unhandled keys end up here too, and the empty meaning
    // leaves them to text input.
    default:
      return {};
  }
}

}  // namespace

SdlKeyMeaning MeaningOfKeyDown(SDL_Keycode key, std::uint16_t modifiers, bool repeat) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // F1-F11 (F12 is the screenshot); SDL numbers them in a row.
  static_assert(SDLK_F11 - SDLK_F1 == 10);
  // The offset from F1 gives the number: F1 is 1 + 0 = 1, F11 is 1 + 10 = 11.
  if (key >= SDLK_F1 && key <= SDLK_F11) return Extended(scan::FunctionKey(1 + key - SDLK_F1));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      // A held Alt+Enter toggles once; its repeats mean nothing, or the window would flip back and
      // forth.
      if (alt)
        return repeat ? SdlKeyMeaning{}
                      : SdlKeyMeaning{SdlKeyMeaning::Action::ToggleFullscreen, {}};
      return Press(KeyPress::Char(13));
    case SDLK_ESCAPE:
      return Press(KeyPress::Char(27));
    case SDLK_BACKSPACE:
      return Press(KeyPress::Char(8));
    case SDLK_TAB:
      return Press(KeyPress::Char(9));
    case SDLK_UP:
      return Extended(scan::kUp);
    case SDLK_DOWN:
      return Extended(scan::kDown);
    case SDLK_LEFT:
      return Extended(scan::kLeft);
    case SDLK_RIGHT:
      return Extended(scan::kRight);
    case SDLK_DELETE:
      return Extended(scan::kDelete);
    case SDLK_HOME:
      return Extended(scan::kHome);
    case SDLK_END:
      return Extended(scan::kEnd);
    case SDLK_PAGEUP:
      return Extended(scan::kPageUp);
    case SDLK_PAGEDOWN:
      return Extended(scan::kPageDown);
    case SDLK_INSERT:
      return Extended(scan::kInsert);
    case SDLK_F12:
      return repeat ? SdlKeyMeaning{} : SdlKeyMeaning{SdlKeyMeaning::Action::Screenshot, {}};
    default:
      // With Num Lock on the keypad types digits, which come as text input.
      if ((modifiers & KMOD_NUM) == 0) return KeypadNavigation(key);
      return {};
  }
}

std::vector<KeyPress> KeysFromTextInput(std::string_view utf8) {
  std::vector<KeyPress> keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // One UTF-8 character at a time, so that one that code page 437 cannot hold drops alone.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xC3 starts two bytes. A stray continuation byte (0x80 to
    // 0xBF) counts as one, and a character cut off by the end of the text is shortened to what
    // remains.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    while (i + length > utf8.size()) --length;
    std::string code;
    if (TryCp437FromUtf8(utf8.substr(i, length), code) && code.size() == 1) {
      const auto c = static_cast<std::uint8_t>(code[0]);
      // The unsigned byte lets 128 to 255 pass; a signed one would be negative and fail the test.
      if (c >= 32 && c != 127) keys.push_back(KeyPress::Char(c));
    }
    // The length is at least 1 even for malformed text, so the loop ends.
    i += length;
  }
  return keys;
}

}  // namespace qm
