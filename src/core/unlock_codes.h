// The five known codes of the unlock file ".\DATA\EXTRAS.DAT". They are constants of the file's
// format, shared with whatever writes the file; they open extras, they are not credentials.
#pragma once

#include <array>
#include <string_view>

namespace qm {

// The unlock file: the front end reads it at start, the map module's "U" writes it.
inline constexpr const char* kUnlockFileName = ".\\DATA\\EXTRAS.DAT";

// Known code k (1-5) fills entry k - 1 of unlockCodes: 0 sound test, 1 script viewer,
// 2 tileset viewer, 3 graphic viewer (and the script viewer's locked passage), 4 bestiary.
inline constexpr std::array<std::string_view, 5> kUnlockCodeValues = {
    "5A0F3C9E1", "B7D24E6A0", "3E9C1F5B7", "D06A8B2C4", "9F4E7A1D3"};

}  // namespace qm
