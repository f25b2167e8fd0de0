// What the SDL host makes of keyboard events: printable characters come from text input (in
// code page 437), the other keys from key-down events, so that no press counts twice.
#pragma once

#include <SDL_keycode.h>

#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace qm {

struct SdlKeyMeaning {
  enum class Action {
    None,              // not a key of the machine (or a printable one, which text input brings)
    Key,               // a key for the machine's keyboard
    ToggleFullscreen,  // Alt+Enter
    Screenshot,        // F12
  };
  Action action = Action::None;
  KeyPress key;
  bool operator==(const SdlKeyMeaning&) const = default;
};

// A key-down event (repeat: the key is held and repeats). Enter (both), Escape, Backspace, Tab
// and the extended keys; the keypad's navigation keys when Num Lock is off.
SdlKeyMeaning MeaningOfKeyDown(SDL_Keycode key, std::uint16_t modifiers, bool repeat);

// The characters of a text-input event in code page 437; those it cannot hold, and control
// characters, are dropped.
std::vector<KeyPress> KeysFromTextInput(std::string_view utf8);

}  // namespace qm
