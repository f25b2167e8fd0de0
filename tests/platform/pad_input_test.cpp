// A game pad's buttons and stick as the keys the programs read.
#include "platform/host/pad_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::pad_input_test {
namespace {

const KeyPress kUp = KeyPress::Extended(scan::kUp);
const KeyPress kDown = KeyPress::Extended(scan::kDown);
const KeyPress kLeft = KeyPress::Extended(scan::kLeft);
const KeyPress kRight = KeyPress::Extended(scan::kRight);

TEST(PadInput, EachButtonGivesTheKeyAPlayerGuesses) {
  const struct {
    PadButton button;
    KeyPress key;
  } cases[] = {
      {PadButton::South, KeyPress::Char('\r')},
      {PadButton::Start, KeyPress::Char('\r')},
      {PadButton::East, KeyPress::Char(0x1b)},
      {PadButton::Back, KeyPress::Char(0x1b)},
      {PadButton::North, KeyPress::Char('Y')},
      {PadButton::West, KeyPress::Char('N')},
      {PadButton::LeftShoulder, KeyPress::Char('1')},
      {PadButton::RightShoulder, KeyPress::Char('2')},
      {PadButton::DpadUp, kUp},
      {PadButton::DpadDown, kDown},
      {PadButton::DpadLeft, kLeft},
      {PadButton::DpadRight, kRight},
  };
  for (const auto& c : cases) {
    PadInput pad;
    std::vector<KeyPress> keys;
    pad.button(c.button, true, 0, keys);
    pad.button(c.button, false, 10, keys);
    EXPECT_EQ(keys, std::vector<KeyPress>{c.key}) << static_cast<int>(c.button);
  }
}

TEST(PadInput, AHeldDirectionRepeatsLikeAHeldKeyAndStopsWhenLetGo) {
  PadInput pad;
  std::vector<KeyPress> keys;
  pad.button(PadButton::DpadRight, true, 1000, keys);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(*pad.msUntilRepeat(1000), PadInput::kRepeatDelayMs);
  pad.tick(1000 + PadInput::kRepeatDelayMs - 1, keys);
  EXPECT_EQ(keys.size(), 1u);  // no repeat before the delay
  pad.tick(1000 + PadInput::kRepeatDelayMs + 3 * PadInput::kRepeatIntervalMs + 1, keys);
  EXPECT_EQ(keys, std::vector<KeyPress>(5, kRight));  // the first, then four repeats
  pad.button(PadButton::DpadRight, false, 2000, keys);
  pad.tick(10000, keys);
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_FALSE(pad.msUntilRepeat(10000).has_value());
}

TEST(PadInput, TheStickHasADeadZoneAndDoesNotFlickerAtItsEdge) {
  PadInput pad;
  std::vector<KeyPress> keys;
  pad.stick(PadInput::kDeadZone, 0, 0, keys);  // at the edge of the dead zone: at rest
  pad.stick(-3000, 2000, 1, keys);
  EXPECT_TRUE(keys.empty());
  pad.stick(0, -30000, 2, keys);  // pushed up
  EXPECT_EQ(keys, std::vector<KeyPress>{kUp});
  // Drifting back a little, above the release zone, is still up; only coming back lets go.
  pad.stick(0, -(PadInput::kReleaseZone + 1), 3, keys);
  pad.stick(0, -(PadInput::kReleaseZone - 1), 4, keys);
  pad.stick(0, -(PadInput::kDeadZone - 1), 5, keys);  // within the dead zone again
  EXPECT_EQ(keys, std::vector<KeyPress>{kUp});
  pad.stick(25000, 9000, 6, keys);  // the stronger axis wins: right
  pad.stick(0, 26000, 7, keys);     // then down
  EXPECT_EQ(keys, (std::vector<KeyPress>{kUp, kRight, kDown}));
}

TEST(PadInput, TheDpadGoesBeforeTheStickAndTheLastDirectionPressedCounts) {
  PadInput pad;
  std::vector<KeyPress> keys;
  pad.stick(-30000, 0, 0, keys);                      // left
  pad.button(PadButton::DpadUp, true, 10, keys);      // the D-pad takes over: up
  pad.button(PadButton::DpadRight, true, 20, keys);   // both held: the last one, right
  pad.button(PadButton::DpadRight, false, 30, keys);  // back to the one still held: up
  pad.button(PadButton::DpadUp, false, 40, keys);     // the stick again: left
  EXPECT_EQ(keys, (std::vector<KeyPress>{kLeft, kUp, kRight, kUp, kLeft}));
  pad.reset();  // the pad went away
  pad.tick(100000, keys);
  EXPECT_EQ(keys.size(), 5u);
}

}  // namespace
}  // namespace qm::pad_input_test
