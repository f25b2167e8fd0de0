// A game pad as the machine sees it: the keys it presses. The SDL host and the web host both turn
// their pad's buttons and stick into calls here, so a pad gives the same keys on either, and
// nothing above the platform knows that a pad exists.
//
//   D-pad, left stick   the arrows (the stick beyond its dead zone); held, they repeat like a
//                       held key
//   A (bottom), Start   Enter
//   B (right), Back     Escape (also "no" in the questions)
//   Y (top)             "Y": yes, in both languages
//   X (left)            "N": no
//   LB, RB              "1" and "2": the language prompt's English and Spanish
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace qm {

enum class PadButton : std::uint8_t {
  South,
  East,
  West,
  North,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
inline constexpr int kPadButtonCount = 12;

// The key a button gives when pressed (none for the D-pad, which gives its arrow through the
// held direction).
std::optional<KeyPress> KeyOfPadButton(PadButton button);

class PadInput {
 public:
  // The stick's axes run from -32768 to 32767; within this distance of the middle it is at rest.
  static constexpr int kDeadZone = 12000;
  // Once it points beyond the dead zone it leaves a direction only when it comes back within
  // this distance, so a stick held near the edge does not flicker.
  static constexpr int kReleaseZone = 9000;
  // A held direction repeats as a PC keyboard's typematic did: after half a second, then about
  // fifteen times a second.
  static constexpr double kRepeatDelayMs = 500;
  static constexpr double kRepeatIntervalMs = 1000.0 / 15;

  // A button went down (or up) at nowMs: appends the keys it gives to `keys`.
  void button(PadButton button, bool down, double nowMs, std::vector<KeyPress>& keys);
  // The left stick's position at nowMs.
  void stick(int x, int y, double nowMs, std::vector<KeyPress>& keys);
  // The repeats of the held direction that are due by nowMs.
  void tick(double nowMs, std::vector<KeyPress>& keys);
  // Milliseconds from nowMs until the next repeat is due (0 when one is due now); none when no
  // direction is held.
  std::optional<double> msUntilRepeat(double nowMs) const;
  // The pad went away: nothing is held any more.
  void reset();

 private:
  enum class Direction : std::uint8_t { None, Up, Down, Left, Right };
  void follow(double nowMs, std::vector<KeyPress>& keys);
  Direction stickDirection_ = Direction::None;
  std::array<bool, 4> dpadHeld_{};        // up, down, left, right
  Direction lastDpad_ = Direction::None;  // the D-pad's direction pressed last, while held
  Direction held_ = Direction::None;
  double nextRepeatMs_ = 0;
};

}  // namespace qm
