/*
 * Translates text both ways between UTF-8 and the one-byte codes the program holds. Two fixed
 * tables give the character for a code; their inverse, built once and shared, gives the code for a
 * character. Decoding goes character by character and gives up at the first one it cannot
 * translate, while encoding has an answer for every byte. The two directions are not exact
 * inverses: code 0 comes out as a blank, which goes back in as 32.
 */
#include "platform/cp437.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace qm {
namespace {

// Codes 0-31 and 127 as the era's screens drew them, then 128-255.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Built on the first call and kept for the program's life, so later lookups only read it.
const std::unordered_map<char32_t, int>& ReverseTable() {
  static const std::unordered_map<char32_t, int> table = [] {
    std::unordered_map<char32_t, int> t;
    // Starts at 1 because code 0 shares its character, 0x0020, with code 32.
    for (int c = 1; c < 32; ++c) t.emplace(kLow[static_cast<std::size_t>(c)], c);
    t.emplace(0x2302, 127);
    for (int c = 0; c < 128; ++c) t.emplace(kHigh[static_cast<std::size_t>(c)], 128 + c);
    return t;
  }();
  return table;
}

// Each byte after the first carries six bits under the mark 0x80: 0x2302 becomes E2 8C 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHigh[code - 128];
}

int UnicodeToCp437(char32_t ch) {
  // ASCII, 127 included, is answered before the table, so code 1 results from both character 1 and
  // 0x263A.
  if (ch < 128) return static_cast<int>(ch);
  auto it = ReverseTable().find(ch);
  return it == ReverseTable().end() ? -1 : it->second;
}

bool TryCp437FromUtf8(std::string_view utf8, std::string& out) {
  // Cleared before any reading, so utf8 must not be a view of out.
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c;
    std::size_t extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // The sequence's last byte must exist: a three-byte lead at 0 in a two-byte text gives 0 + 2
    // >= 2 and fails.
    if (i + extra >= utf8.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is stored as code 130.
      c = (c << 6) | (cb & 0x3F);
    }
    i += extra + 1;
    int code = UnicodeToCp437(c);
    // Only a negative result means no code; 0 is a valid one.
    if (code < 0) return false;
    out += static_cast<char>(code);
  }
  return true;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  if (!TryCp437FromUtf8(utf8, out))
    throw std::invalid_argument("text not in code page 437: " + std::string(utf8));
  return out;
}

// Control codes lose their effect here: byte 10 becomes 0x25D9, not a line feed.
std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Past this check one index serves both texts. Codes 130 and 144, small and capital e acute,
  // still count as different.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace qm
