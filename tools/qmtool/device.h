// Playing samples through the computer's sound device, for the tools that let one listen.
#pragma once

#include <cstdint>
#include <vector>

namespace qmtool {

// Plays mono 16-bit samples at the game's sample rate through the default sound device and
// returns when they have been heard. Throws std::runtime_error when there is no device.
void PlayOnDevice(const std::vector<std::int16_t>& samples);

}  // namespace qmtool
