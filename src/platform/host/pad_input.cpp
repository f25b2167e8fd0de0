/*
 * Turns pad buttons and stick positions into key presses, appended to the caller's list. Ordinary
 * buttons give one key when they go down. The D-pad and the stick each keep their own direction,
 * and follow merges them into the single held direction that tick repeats, so the caller must go
 * on calling tick while something is held.
 */
#include "platform/host/pad_input.h"

#include <cstdlib>

namespace qm {

std::optional<KeyPress> KeyOfPadButton(PadButton button) {
  switch (button) {
    case PadButton::South:
    case PadButton::Start:
      return KeyPress::Char('\r');
    case PadButton::East:
    case PadButton::Back:
      return KeyPress::Char(0x1b);
    case PadButton::North:
      return KeyPress::Char('Y');
    case PadButton::West:
      return KeyPress::Char('N');
    case PadButton::LeftShoulder:
      return KeyPress::Char('1');
    case PadButton::RightShoulder:
      return KeyPress::Char('2');
    default:
      return std::nullopt;
  }
}

namespace {

KeyPress ArrowOf(int direction) {
  // Indexed by Direction, so the order must match that enum; slot 0 stands for None, which follow
  // and tick turn away first.
  static constexpr char kScans[] = {0, scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
  return KeyPress::Extended(kScans[direction]);
}

}  // namespace

void PadInput::button(PadButton button, bool down, double nowMs, std::vector<KeyPress>& keys) {
  const int index = static_cast<int>(button);
  // Relies on the four D-pad buttons being consecutive and in Direction's order: DpadLeft gives 2,
  // and 2 + 1 is Left.
  const int dpad = index - static_cast<int>(PadButton::DpadUp);
  if (dpad >= 0 && dpad < 4) {
    dpadHeld_[static_cast<std::size_t>(dpad)] = down;
    const auto direction = static_cast<Direction>(dpad + 1);
    if (down) {
      lastDpad_ = direction;
    } else if (lastDpad_ == direction) {
      // Falls back to a direction still held; if several are, the last in the array wins, so Left
      // goes before Up.
      lastDpad_ = Direction::None;
      for (int d = 0; d < 4; ++d)
        if (dpadHeld_[static_cast<std::size_t>(d)]) lastDpad_ = static_cast<Direction>(d + 1);
    }
    follow(nowMs, keys);
    return;
  }
  if (!down) return;
  if (const auto key = KeyOfPadButton(button)) keys.push_back(*key);
}

void PadInput::stick(int x, int y, double nowMs, std::vector<KeyPress>& keys) {
  const int ax = std::abs(x), ay = std::abs(y);
  // From rest, 11000 gives no direction, but a stick already pointing right keeps it at 11000 and
  // loses it at 9000.
  const int zone = stickDirection_ == Direction::None ? kDeadZone : kReleaseZone;
  Direction direction = Direction::None;
  if (ax > zone || ay > zone) {
    if (ax >= ay)
      direction = x < 0 ? Direction::Left : Direction::Right;
    else
      direction = y < 0 ? Direction::Up : Direction::Down;  // the stick's y grows downwards
  }
  stickDirection_ = direction;
  follow(nowMs, keys);
}

// The D-pad, while one of its directions is held, goes before the stick.
void PadInput::follow(double nowMs, std::vector<KeyPress>& keys) {
  const Direction now = lastDpad_ != Direction::None ? lastDpad_ : stickDirection_;
  // An unchanged direction neither presses again nor restarts the repeat delay, however often the
  // stick reports.
  if (now == held_) return;
  held_ = now;
  if (held_ == Direction::None) return;
  keys.push_back(ArrowOf(static_cast<int>(held_)));
  nextRepeatMs_ = nowMs + kRepeatDelayMs;
}

void PadInput::tick(double nowMs, std::vector<KeyPress>& keys) {
  if (held_ == Direction::None) return;
  // Catches up after a late call: pressed at 0 ms, a first tick at 640 gives three arrows, due at
  // 500, 566.7 and 633.3.
  while (nowMs >= nextRepeatMs_) {
    keys.push_back(ArrowOf(static_cast<int>(held_)));
    nextRepeatMs_ += kRepeatIntervalMs;
  }
}

std::optional<double> PadInput::msUntilRepeat(double nowMs) const {
  if (held_ == Direction::None) return std::nullopt;
  return nextRepeatMs_ > nowMs ? nextRepeatMs_ - nowMs : 0.0;
}

void PadInput::reset() {
  *this = PadInput{};
}

}  // namespace qm
