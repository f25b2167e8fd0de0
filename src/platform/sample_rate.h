// The one sample rate of the machine's sound: the voice renders at it, the hosts play and capture
// at it, and the headless host's clock counts in steps of it.
#pragma once

namespace qm {

inline constexpr int kSampleRateHz = 48000;

}  // namespace qm
