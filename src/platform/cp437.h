// Code page 437: the character set of every string the program holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The Unicode character that code page 437 shows for a code (0 shows as a blank; 1-31 and 127
// are the pictographs the era's screens drew for them, 16 the right-pointing triangle).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 when code page 437 has none. ASCII
// control characters map to themselves.
int UnicodeToCp437(char32_t ch);

// Converts UTF-8 text to code page 437 bytes; false (out unspecified) when a character has no
// code or the UTF-8 is malformed.
bool TryCp437FromUtf8(std::string_view utf8, std::string& out);

// Converts UTF-8 text (such as a literal in the source) to code page 437 bytes; throws
// std::invalid_argument when it cannot.
std::string Cp437(std::string_view utf8);

// Converts code page 437 bytes to UTF-8, codes below 32 shown as their pictographs.
std::string Utf8FromCp437(std::string_view cp437);

// ASCII upper case, as the era's UCASE$ made it: code page 437 letters above 127 unchanged.
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Whether two texts differ at most in the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qm
