/*
 * Checks how SDL key events become key presses for the machine or actions of the host, and how
 * window sizes become a 4:3 picture. Keys arrive by two paths: MeaningOfKeyDown handles keys such
 * as Enter, arrows and function keys, while KeysFromTextInput handles printable characters, so a
 * printable key has an empty meaning on the first path. The tests are tables of inputs and
 * expected results and share no state.
 */
#include <gtest/gtest.h>

#include "platform/host/sdl_keys.h"
#include "platform/host/sdl_layout.h"

namespace qm::key_mapping_test {
namespace {

using Action = SdlKeyMeaning::Action;

TEST(SdlKeyMapping, MapsTheMachinesKeysFromKeyDown) {
  const struct {
    SDL_Keycode key;
    // Num Lock picks the path for a keypad key: KP_8 with KMOD_NUM gives nothing here because the
    // 8 arrives as text, and without it gives the same extended key as Up.
    std::uint16_t mod;
    // A held Enter, Backspace or Down goes on producing keys, but a repeated F12 or Alt+Enter has
    // an empty meaning, so holding it acts once.
    bool repeat;
    SdlKeyMeaning meaning;
  } cases[] = {
      {SDLK_RETURN, 0, false, {Action::Key, KeyPress::Char(13)}},
      {SDLK_KP_ENTER, 0, false, {Action::Key, KeyPress::Char(13)}},
      {SDLK_RETURN, 0, true, {Action::Key, KeyPress::Char(13)}},  // held keys repeat
      {SDLK_ESCAPE, 0, false, {Action::Key, KeyPress::Char(27)}},
      {SDLK_BACKSPACE, 0, true, {Action::Key, KeyPress::Char(8)}},
      {SDLK_TAB, KMOD_LSHIFT, false, {Action::Key, KeyPress::Char(9)}},
      {SDLK_UP, 0, false, {Action::Key, KeyPress::Extended('H')}},
      {SDLK_DOWN, 0, true, {Action::Key, KeyPress::Extended('P')}},
      {SDLK_LEFT, KMOD_LSHIFT, false, {Action::Key, KeyPress::Extended('K')}},
      {SDLK_RIGHT, 0, false, {Action::Key, KeyPress::Extended('M')}},
      {SDLK_DELETE, 0, false, {Action::Key, KeyPress::Extended('S')}},
      {SDLK_HOME, 0, false, {Action::Key, KeyPress::Extended('G')}},
      {SDLK_END, 0, false, {Action::Key, KeyPress::Extended('O')}},
      {SDLK_PAGEUP, 0, false, {Action::Key, KeyPress::Extended('I')}},
      {SDLK_PAGEDOWN, 0, false, {Action::Key, KeyPress::Extended('Q')}},
      {SDLK_INSERT, 0, false, {Action::Key, KeyPress::Extended('R')}},
      {SDLK_F1, 0, false, {Action::Key, KeyPress::Extended(';')}},
      {SDLK_F10, 0, false, {Action::Key, KeyPress::Extended('D')}},
      {SDLK_F11, 0, false, {Action::Key, KeyPress::Extended('\x85')}},
      // The host's own keys.
      {SDLK_F12, 0, false, {Action::Screenshot, {}}},
      {SDLK_F12, 0, true, {}},
      {SDLK_RETURN, KMOD_LALT, false, {Action::ToggleFullscreen, {}}},
      {SDLK_KP_ENTER, KMOD_RALT, false, {Action::ToggleFullscreen, {}}},
      {SDLK_RETURN, KMOD_LALT, true, {}},
      // Printable keys come as text input only, so they never count twice.
      {SDLK_SPACE, 0, false, {}},
      {SDLK_a, 0, false, {}},
      {SDLK_1, KMOD_LSHIFT, false, {}},
      {SDLK_LSHIFT, 0, false, {}},
      // The keypad: digits (text input) with Num Lock on, movement with it off.
      {SDLK_KP_8, KMOD_NUM, false, {}},
      {SDLK_KP_8, 0, false, {Action::Key, KeyPress::Extended('H')}},
      {SDLK_KP_3, 0, false, {Action::Key, KeyPress::Extended('Q')}},
      {SDLK_KP_PERIOD, 0, false, {Action::Key, KeyPress::Extended('S')}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeaningOfKeyDown(c.key, c.mod, c.repeat), c.meaning)
        << "key " << c.key << " mod " << c.mod << " repeat " << c.repeat;
}

TEST(SdlKeyMapping, TakesTextInputInCodePage437) {
  const struct {
    const char* text;
    std::string cp437;
  } cases[] = {
      {"a", "a"},     {"A", "A"},         {" ", " "},
      {"ñ", "\xA4"},  {"¿¡", "\xA8\xAD"}, {"áéíóúüÑ", "\xA0\x82\xA1\xA2\xA3\x81\xA5"},
      {"€x", "x"},     // no euro sign in code page 437: dropped alone
      {"a\tb", "ab"},  // control characters come from key events only
      {"日本", ""},
  };
  for (const auto& c : cases) {
    std::string got;
    for (KeyPress k : KeysFromTextInput(c.text)) {
      // A zero scan code marks a character key; text input must not yield extended keys.
      EXPECT_EQ(k.scan, 0) << c.text;
      got += static_cast<char>(k.ch);
    }
    EXPECT_EQ(got, c.cp437) << c.text;
  }
}

// For 1920x1080 the height is the limit: 1080 * 4 / 3 = 1440 wide, and the spare 480 splits into
// 240 on each side. An odd remainder rounds down, so 1001x750 starts at x 0, and an empty window
// gives an empty rectangle.
TEST(SdlLayout, ShowsEveryScreenAt4To3WithBlackBars) {
  const struct {
    int w, h;
    ViewRect view;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},   {1920, 1080, {240, 0, 1440, 1080}},
      {800, 800, {0, 100, 800, 600}}, {1001, 750, {0, 0, 1000, 750}},
      {321, 240, {0, 0, 320, 240}},   {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(LetterboxRect(c.w, c.h), c.view) << c.w << "x" << c.h;
}

// The multiples are of 640x480, and one that barely fits is passed over: 3 x 480 fills 1440 rows
// exactly and 2 x 480 leaves only 40 of 1000, so both cases expect a smaller size. At 1920x1080
// the 120 rows left over are enough for 1280x960.
TEST(SdlLayout, OpensTheLargestWholeMultipleThatFitsTheDesktop) {
  const struct {
    int w, h, windowW, windowH;
  } cases[] = {
      {1920, 1080, 1280, 960}, {2560, 1440, 1280, 960}, {3840, 2160, 2560, 1920},
      {1024, 768, 640, 480},   {800, 600, 640, 480},    {3840, 1000, 640, 480},
  };
  for (const auto& c : cases) {
    const ViewRect size = DefaultWindowSize(c.w, c.h);
    EXPECT_EQ(size.w, c.windowW) << c.w << "x" << c.h;
    EXPECT_EQ(size.h, c.windowH) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace qm::key_mapping_test
