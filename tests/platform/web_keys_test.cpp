// The web host's keys: the browser's key values mapped as the SDL host maps its events.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/host/web_keys.h"

namespace qm::web_keys_test {
namespace {

using Action = WebKeyMeaning::Action;

WebKeyMeaning Key(KeyPress key) {
  return {Action::Key, key, true};
}
WebKeyMeaning Char(const char* utf8) {
  return Key(KeyPress::Char(static_cast<std::uint8_t>(Cp437(utf8)[0])));
}
constexpr WebKeyModifiers kNone{}, kAlt{true, false, false}, kCtrl{false, true, false},
    kMeta{false, false, true}, kAltGr{true, true, false};
const WebKeyMeaning kBrowsers{};  // left to the browser
const WebKeyMeaning kSwallowed{
    Action::None, {}, true};  // nothing for the machine, kept from the browser

TEST(WebKeyMapping, MapsTheBrowsersKeyValuesAsTheSdlHostMapsItsEvents) {
  const struct {
    const char* key;
    WebKeyModifiers modifiers;
    bool repeat;
    WebKeyMeaning meaning;
  } cases[] = {
      {"Enter", kNone, false, Key(KeyPress::Char(13))},
      {"Enter", kNone, true, Key(KeyPress::Char(13))},  // held keys repeat
      {"Escape", kNone, false, Key(KeyPress::Char(27))},
      {"Backspace", kNone, true, Key(KeyPress::Char(8))},  // never the browser's "back"
      {"Tab", kNone, false, Key(KeyPress::Char(9))},       // never a move of the focus
      {"ArrowUp", kNone, false, Key(KeyPress::Extended('H'))},
      {"ArrowDown", kNone, true, Key(KeyPress::Extended('P'))},
      {"ArrowLeft", kNone, false, Key(KeyPress::Extended('K'))},
      {"ArrowRight", kNone, false, Key(KeyPress::Extended('M'))},
      {"Delete", kNone, false, Key(KeyPress::Extended('S'))},
      {"Home", kNone, false, Key(KeyPress::Extended('G'))},
      {"End", kNone, false, Key(KeyPress::Extended('O'))},
      {"PageUp", kNone, false, Key(KeyPress::Extended('I'))},
      {"PageDown", kNone, false, Key(KeyPress::Extended('Q'))},
      {"Insert", kNone, false, Key(KeyPress::Extended('R'))},
      {"F1", kNone, false, Key(KeyPress::Extended(';'))},
      {"F5", kNone, false, Key(KeyPress::Extended('?'))},
      {"F10", kNone, false, Key(KeyPress::Extended('D'))},
      {"F11", kNone, false, Key(KeyPress::Extended('\x85'))},
      // The host's own keys.
      {"F12", kNone, false, {Action::Screenshot, {}, true}},
      {"F12", kNone, true, kSwallowed},
      {"Enter", kAlt, false, {Action::ToggleFullscreen, {}, true}},
      {"Enter", kAlt, true, kSwallowed},
      // Printable keys: the character the layout, Shift and Caps Lock made, in code page 437.
      {"a", kNone, false, Char("a")},
      {"A", kNone, false, Char("A")},
      {" ", kNone, false, Char(" ")},  // never a scroll of the page
      {"2", kNone, true, Char("2")},
      {"ñ", kNone, false, Char("ñ")},
      {"É", kNone, false, Char("É")},
      {"¿", kNone, false, Char("¿")},
      {"@", kAltGr, false, Char("@")},  // AltGr, reported as Ctrl and Alt
      {"a", kAlt, false, Char("a")},
      {"€", kNone, false, kSwallowed},  // no code page 437 character: dropped
      // Keys that are no key of the machine, and the browser's shortcuts.
      {"Shift", kNone, false, kBrowsers},
      {"Dead", kNone, false, kBrowsers},  // the accent comes with the next key
      {"CapsLock", kNone, false, kBrowsers},
      {"Unidentified", kNone, false, kBrowsers},
      {"r", kCtrl, false, kBrowsers},
      {"w", kMeta, false, kBrowsers},
      {"ArrowLeft", kAlt, false, Key(KeyPress::Extended('K'))},
      {"ArrowLeft", kCtrl, false, kBrowsers},
      {"Tab", kCtrl, false, kBrowsers},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeaningOfWebKeyDown(c.key, c.modifiers, c.repeat), c.meaning)
        << "key " << c.key << " alt " << c.modifiers.alt << " ctrl " << c.modifiers.ctrl << " meta "
        << c.modifiers.meta << " repeat " << c.repeat;
}

}  // namespace
}  // namespace qm::web_keys_test
