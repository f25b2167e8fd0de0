// What the web host makes of the browser's key events: the same keys as the SDL host gives the
// machine. A printable key's character comes from the event's key value (so it follows the
// player's layout, Shift and Caps Lock, and a dead key's accent), in code page 437; the other
// keys by name. The keys the game uses are kept from the browser (arrows scrolling the page,
// Backspace going back, Tab moving the focus), while its shortcuts with Ctrl or Meta stay its own.
#pragma once

#include <string_view>

#include "platform/keyboard.h"

namespace qm {

struct WebKeyMeaning {
  enum class Action {
    None,              // not a key of the machine
    Key,               // a key for the machine's keyboard
    ToggleFullscreen,  // Alt+Enter
    Screenshot,        // F12
  };
  Action action = Action::None;
  KeyPress key;
  bool keepFromBrowser = false;  // the browser's default action for the event is prevented
  bool operator==(const WebKeyMeaning&) const = default;
};

struct WebKeyModifiers {
  bool alt = false, ctrl = false, meta = false;
};

// A keydown event: `key` is the event's key value ("a", "É", "ArrowUp", "Enter", "Dead", ...),
// repeat true when the key is held and repeats.
WebKeyMeaning MeaningOfWebKeyDown(std::string_view key, WebKeyModifiers modifiers, bool repeat);

}  // namespace qm
