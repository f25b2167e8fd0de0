// qm_fontgen FONTDIR OUT.cpp: makes the code page 437 glyph tables from Debian's console-data
// PSF fonts (gzip, PSF version 1 or 2).
//  - 8x16: the VGA font default8x16, each code's glyph picked through the font's Unicode table
//    when it has one (the table may order the glyphs differently from code page 437).
//  - 8x8: codes 0-127 from alt-8x8, 128-255 from cp865-8x8, where code page 865 differs from 437
//    (155, 157 and 175) the glyphs of cp850-8x8 at 189 (cent), 190 (yen) and 175 (guillemet).
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct PsfFont {
  int glyphCount = 0;
  int width = 8;
  int height = 0;
  int bytesPerRow = 1;
  std::vector<std::uint8_t> glyphData;     // glyphCount * height * bytesPerRow
  std::map<char32_t, int> glyphOfUnicode;  // empty when the font has no Unicode table

  // Row r of glyph g as a byte, leftmost pixel in the top bit.
  std::uint8_t row(int g, int r) const {
    return glyphData[static_cast<std::size_t>((g * height + r) * bytesPerRow)];
  }
};

std::vector<std::uint8_t> ReadGzip(const std::filesystem::path& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open font " + path.string());
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    int n = gzread(f, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) {
      gzclose(f);
      throw std::runtime_error("cannot read font " + path.string());
    }
    if (n == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  gzclose(f);
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 character of a PSF2 Unicode table; advances at.
char32_t NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  std::uint8_t b = d[at++];
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra && at < d.size(); ++i) c = (c << 6) | (d[at++] & 0x3F);
  return c;
}

PsfFont ReadPsf(const std::filesystem::path& path) {
  std::vector<std::uint8_t> d = ReadGzip(path);
  PsfFont font;
  std::size_t glyphsAt = 0;
  bool hasTable = false;
  bool v2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    font.glyphCount = (d[2] & 0x01) ? 512 : 256;
    hasTable = (d[2] & 0x06) != 0;
    font.height = d[3];
    glyphsAt = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    v2 = true;
    glyphsAt = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    font.glyphCount = static_cast<int>(Le32(d, 16));
    font.height = static_cast<int>(Le32(d, 24));
    font.width = static_cast<int>(Le32(d, 28));
    font.bytesPerRow = (font.width + 7) / 8;
  } else {
    throw std::runtime_error(path.string() + " is not a PSF font");
  }
  std::size_t size = static_cast<std::size_t>(font.glyphCount * font.height * font.bytesPerRow);
  if (font.width != 8 || d.size() < glyphsAt + size)
    throw std::runtime_error(path.string() + " is not a complete 8-pixel-wide PSF font");
  font.glyphData.assign(d.begin() + static_cast<std::ptrdiff_t>(glyphsAt),
                        d.begin() + static_cast<std::ptrdiff_t>(glyphsAt + size));
  if (!hasTable) return font;
  // The Unicode table: per glyph, its characters, then sequences (ignored), then a terminator.
  std::size_t at = glyphsAt + size;
  for (int g = 0; g < font.glyphCount && at < d.size(); ++g) {
    bool inSequence = false;
    for (;;) {
      if (v2) {
        if (at >= d.size()) break;
        std::uint8_t b = d[at];
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          ++at;
          inSequence = true;
          continue;
        }
        char32_t c = NextUtf8(d, at);
        if (!inSequence) font.glyphOfUnicode.emplace(c, g);
      } else {
        if (at + 1 >= d.size()) break;
        char32_t c = static_cast<char32_t>(d[at] | d[at + 1] << 8);
        at += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.glyphOfUnicode.emplace(c, g);
      }
    }
  }
  return font;
}

// The glyph the font shows for a code page 437 code: through its Unicode table when it has one
// that knows the character, else the glyph at that position.
int GlyphFor(const PsfFont& font, int code) {
  if (!font.glyphOfUnicode.empty()) {
    char32_t u = code == 0 ? U' ' : qm::Cp437ToUnicode(static_cast<std::uint8_t>(code));
    auto it = font.glyphOfUnicode.find(u);
    if (it != font.glyphOfUnicode.end()) return it->second;
    // U+00A0 (255) and a few pictographs are often missing; the blank or position stands in.
    if (code == 255) {
      it = font.glyphOfUnicode.find(U' ');
      if (it != font.glyphOfUnicode.end()) return it->second;
    }
  }
  return code;
}

template <std::size_t H>
void WriteTable(std::ostream& out, const char* name, const std::array<std::array<int, H>, 256>& t) {
  out << "const std::array<std::array<std::uint8_t, " << H << ">, 256>& " << name << "() {\n"
      << "  static const std::array<std::array<std::uint8_t, " << H << ">, 256> kGlyphs = {{\n";
  for (int c = 0; c < 256; ++c) {
    out << "      {{";
    for (std::size_t r = 0; r < H; ++r) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", t[static_cast<std::size_t>(c)][r]);
      out << (r ? ", " : "") << buf;
    }
    out << "}},  // " << c << "\n";
  }
  out << "  }};\n  return kGlyphs;\n}\n\n";
}

int Run(const std::filesystem::path& dir, const std::filesystem::path& outPath) {
  PsfFont vga = ReadPsf(dir / "default8x16.psf.gz");
  PsfFont alt = ReadPsf(dir / "alt-8x8.psf.gz");
  PsfFont cp865 = ReadPsf(dir / "cp865-8x8.psf.gz");
  PsfFont cp850 = ReadPsf(dir / "cp850-8x8.psf.gz");
  if (vga.height != 16 || alt.height != 8 || cp865.height != 8 || cp850.height != 8)
    throw std::runtime_error("a console font has an unexpected glyph height");

  std::array<std::array<int, 16>, 256> big{};
  std::array<std::array<int, 8>, 256> small{};
  for (int c = 0; c < 256; ++c) {
    int g = GlyphFor(vga, c);
    for (int r = 0; r < 16; ++r)
      big[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = vga.row(g, r);
    const PsfFont* from = c < 128 ? &alt : &cp865;
    int pos = c;
    if (c == 155 || c == 157 || c == 175) {
      from = &cp850;
      pos = c == 155 ? 189 : c == 157 ? 190 : 175;
    }
    for (int r = 0; r < 8; ++r)
      small[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = from->row(pos, r);
  }

  std::ostringstream out;
  out << "// Made by qm_fontgen from the console-data fonts; do not edit.\n"
      << "#include \"platform/screen.h\"\n\nnamespace qm {\n\n";
  WriteTable(out, "Font8x16", big);
  WriteTable(out, "Font8x8", small);
  out << "}  // namespace qm\n";
  std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) throw std::runtime_error("cannot write " + outPath.string());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qm_fontgen FONTDIR OUT.cpp\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "qm_fontgen: %s\n(the console fonts come with Debian's console-data package)\n",
                 e.what());
    return 1;
  }
}
